#pragma once
// libjack writes its messages ("Cannot connect to server socket", "jack server is not running or
// cannot be started", ...) to the terminal unless told otherwise, so a user without a JACK server
// would see them at every start. This sends them to the program's log instead.

namespace jackMessageLog {

// Points libjack's error and information messages at juce::Logger. Does nothing when libjack is
// not installed. Call it before the audio device manager scans for devices and again after it has
// opened one (opening a JACK device sets libjack's error function anew).
void routeToProgramLog();

}  // namespace jackMessageLog
