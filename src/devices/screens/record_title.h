// How record mode's screen titles begin.
#pragma once

// Record mode's titles begin with this, then the camera and the key count; the terminal
// shows such a title on a status line under the picture, with a line of the keys.
inline constexpr char recordTitlePrefix[] = "quorvane - record";
