// The text lines the terminal shows under the picture: record mode's status and key help.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The key that hides the key help and shows it again; record mode does nothing with it.
constexpr char keyHelpToggle = '?';
// Record mode's keys, in groups two spaces apart: a line breaks only between groups.
constexpr std::string_view recordKeyHelp =
    "a/d x  e/c y  s/w z  t/b roll  y/h pitch  j/g yaw  space key  n bump  Home start  "
    "Esc end  ? hide";

// The lines for a screen title on a terminal of this many columns: none but for record
// mode's, which shows the title itself (the camera, the key count, the hints) and, while
// it is shown, the key help under it. A line wider than the columns is wrapped: the title
// between its " - " parts (a part too wide between its "name value" pairs), the help
// between its groups, so the key count and the pose stay whole down to 40 columns.
std::vector<std::string> terminalTextLines(std::string_view title, bool keyHelpShown,
                                           int columns = 80);
// The text cut to the columns, every byte that is not printable ASCII shown as '?', so
// nothing in it moves the cursor or reaches past the line.
std::string terminalTextLine(std::string_view text, int columns);
