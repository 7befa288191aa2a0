#include "state/stitching_model.h"

namespace kelvanto {

void StitchingModel::addAudioFile(const std::string& path)
{
    audioPath_ = path;
}

void StitchingModel::stitchingCompleted(const std::string& path)
{
    mergedPath_ = path;
    notifyListeners();
    audioPath_.reset();
}

}  // namespace kelvanto
