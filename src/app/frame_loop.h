// The two frame loops: play mode follows the path, record mode the keyboard.
#pragma once

// False, with no frame drawn, when the path has too few keys to play.
bool runPlayMode();
void runRecordMode();

// One frame of each mode into drawPage, from the page clear to the flares
// (everything but the camera update and the flip).
void drawPlayFrame();
void drawRecordFrame();
