// Record mode: the keyboard moves and turns the camera and keeps keys.
#pragma once

// Handles at most one waiting key; 0 when Escape was read, 1 otherwise.
int handleRecordKey();

// Called once when record mode ends: keeps the recorded path.
void finishRecording();
