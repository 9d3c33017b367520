// A small complete data folder and runs of the program in it, with no screen, for hostile-input
// tests.
#pragma once

#include <functional>
#include <string>

#include "support/run_program.h"

// The broken and hostile data files kept for the tests (and the fuzzers' corpora).
std::string brokenDataPath(const std::string& name);

// data/ with the tiny test object as both meshes, every raw file the scene
// reads, and a spline of five keys at the default camera (26 frames of play).
void writeSmallScene(const TemporaryFolder& folder);

// Runs the program in play mode in folder with no screen. A sanitizer report
// is recorded as a test failure, so an expected exit status cannot hide one.
RunResult runPlayModeIn(const TemporaryFolder& folder);

// The lines of a run's standard error that the program adds ("quorvane: ..."),
// each with its line end; the design's own lines left out.
std::string addedLines(const std::string& err);

// One change to a small scene's data/ folder, made before the program runs.
using DataPlacement = std::function<void(const TemporaryFolder&)>;
// Puts the kept broken file name in place of data/dataFile.
DataPlacement keptBrokenFile(const std::string& name, const std::string& dataFile);
// Writes text as data/dataFile.
DataPlacement dataText(const std::string& dataFile, std::string text);
