#pragma once
// StitchingModel: the files of a recorded performance. On phones the host's sound recording and
// the camera's movie are merged into one movie; this desktop build records no video, so no movie
// ever arrives and nothing is merged. The holder keeps the sound file the host reports (the
// "stoppedAudioRecording" message is tolerated, never an error) and a merge result should a host
// ever send one, and tells its listeners of that result.

#include "runtime/Observable.h"
#include "services/host_message_targets.h"

#include <optional>
#include <string>

namespace kelvanto {

class StitchingModel final : public runtime::Observable, public StitchingModelMessages {
public:
    const std::optional<std::string>& audioPath() const { return audioPath_; }
    // The merged movie; the empty text means merging failed.
    const std::optional<std::string>& mergedPath() const { return mergedPath_; }

    // "stoppedAudioRecording": keeps the path. Without a movie to merge with, nothing is sent.
    void addAudioFile(const std::string& path) override;
    // "audioStitchComplete": keeps the result, tells the listeners, then forgets the sound file.
    void stitchingCompleted(const std::string& path);

private:
    std::optional<std::string> audioPath_;
    std::optional<std::string> mergedPath_;
};

}  // namespace kelvanto
