// The two frame loops: play mode follows the path, record mode the keyboard.
#pragma once

void runPlayMode();
void runRecordMode();
