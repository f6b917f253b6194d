#pragma once

// Project files: JSON with the audio in a sound file beside it.

#include "ProjectClip.h"

#include <functional>
#include <string>

constexpr int PROJECT_VERSION = 1;

// Finds the audio a project names and decodes it; false with a reason.
using AudioSource =
    std::function<bool(const std::string& name, ClipState& into, std::string& error)>;

// Reads a project's text into a state. where names the project in messages. False with a
// message saying what and where; state is then unspecified.
bool ParseProject(const std::string& text, const std::string& where, const AudioSource& audio,
                  ClipState& state, std::string& error);
// The project's text, naming audioName as its sound file.
std::string FormatProject(const ClipState& state, const std::string& audioName);

// Reads a project file and its audio, which must lie in the project's folder or below it.
bool LoadProjectFile(const std::string& path, ClipState& state, std::string& error);
// Writes the project and its audio as a WAV file of the same stem beside it; a path that is
// that WAV file itself is refused.
bool SaveProjectFile(const std::string& path, const ClipState& state, std::string& error);
