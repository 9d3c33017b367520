// Record mode: the keyboard moves and turns the camera and keeps keys.
#pragma once

#include <string>

#include "app/camera_path.h"

// Record mode never writes through splineStream: keys go to the side file as
// they are recorded, and finishRecording replaces the spline file as a whole
// (count first, so it plays back), or leaves it untouched when no key was kept.

// Record mode keeps at most as many keys as play mode can read.
constexpr int maxRecordedKeys = cameraPathCapacity;

// The keys recorded so far, flushed as each one is recorded so that they
// survive a process that dies; itself a spline file at every moment (its
// count, padded to 3 characters, is rewritten after each key).
inline constexpr const char* recordSideFilePath = "data/quorvane.spl.rec";
// Where the replacement spline file is written before it is renamed into place.
inline constexpr const char* recordTempFilePath = "data/quorvane.spl.new";
// The folder of all three, locked for the whole of a record run.
inline constexpr const char* recordFolderPath = "data";

// Called once before record mode starts, while the console is in text mode. Takes
// the lock on recordFolderPath: when another record run holds it, one line says so
// on standard error and the process ends with status 1, having changed nothing. A
// side file found then was left by a run that did not finish: it is moved to the
// first free name recordSideFilePath + ".N", with one line saying where (or, when
// it cannot be moved, one line and status 1). Then the side file is made and removed
// again: when it cannot be (a folder that may not be written, a full disk), one line
// says so and the process ends with status 1. From here until finishRecording, a
// process that ends with keys kept says on standard error that they are in the side
// file (and how many).
void beginRecording();

// Handles at most one waiting key; 0 when Escape was read, or when no key is waiting
// and none will come (standard input, the keys' source, has ended), 1 otherwise.
// Lower-case letters move (a d, e c, s w: x, y, z by -+0.5) or turn (t b, y h,
// j g: roll, pitch, yaw by +-0.05) the camera, 'n' advances the bump
// animation, space records the camera as a key; Home (0, then scan code 71) brings the
// camera back to startCamera; other codes do nothing (the scan code of another key
// without a character code acts as the character of the same code).
int handleRecordKey();
// Whether the last key handleRecordKey read was an upper-case letter whose lower case
// acts (Caps Lock may be on).
bool lastKeyWasUpperCase();

// Records camera as key keysRecorded, then counts it; once maxRecordedKeys keys are
// kept it only counts the key as dropped. The first key of a recording starts the
// side file afresh.
void recordKey();

// Keeps the spline file as pathBackupPath (keepPathBefore), then replaces it with the
// count, a line end and the recorded keys
// (written first to a fresh recordTempFilePath, never over or through whatever
// lies there; the replaced file's permission bits kept), then removes the side
// file. Returns 0, or the errno of the failed step, with failedPath set to the
// file it failed on (the spline file and the side file are then left as they were).
int saveRecording(const char*& failedPath);

// What the last save did, for a line after text mode is back: "12 keys saved to
// data/quorvane.spl (the path before: data/quorvane.spl.bak)", without the part in
// brackets when there was no path before; empty when nothing was saved.
const std::string& recordingSavedLine();

// Called once when record mode ends. With no key recorded the spline file is
// left untouched. With 1 to 4 keys (a path that would play nothing) it is left
// untouched too, and the process ends as below. Otherwise it is replaced by
// saveRecording; if that fails, text mode is restored, one line naming the file and
// the reason goes to standard error, and the process ends with status 1. Either
// way the keys are kept: in the side file when it holds them all (the line says so,
// with their count), else printed on standard output as a spline file (the line
// says that too).
void finishRecording();

// One line on standard error counting the keys dropped past maxRecordedKeys, if any;
// called once the console is back in text mode.
void noteDroppedKeys();
