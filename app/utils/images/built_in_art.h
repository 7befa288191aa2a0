#pragma once
// The pictures drawn by code, registered in the app's asset bundle when it is created.

namespace kelvanto {

class AssetBundle;

void registerBuiltInArt(AssetBundle& bundle);

}  // namespace kelvanto
