/*
 * Loads the project text built into the program. Its audio source ignores the sound name the
 * project gives and decodes the embedded audio bytes instead. Both blobs are bounded by begin and
 * end symbols supplied at link time.
 */
#include "DefaultProject.h"

#include "AudioFile.h"
#include "ProjectFile.h"

extern "C" {
extern const char qv_default_project[], qv_default_project_end[];
extern const BYTE qv_default_audio[], qv_default_audio_end[];
}

bool LoadDefaultProject(ClipState& state, std::string& error) {
    const std::string text(qv_default_project, qv_default_project_end);
    auto audio = [](const std::string&, ClipState& s, std::string& why) {
        PcmAudio pcm;
        if (!DecodeAudio(std::vector<BYTE>(qv_default_audio, qv_default_audio_end), pcm, why))
            return false;
        s.format = pcm.format;
        s.audio = std::make_shared<const std::vector<BYTE>>(std::move(pcm.data));
        return true;
    };
    return ParseProject(text, "the built-in project", audio, state, error);
}
