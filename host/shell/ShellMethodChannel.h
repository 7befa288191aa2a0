#pragma once
// The program's end of the method channel: it answers the app library's requests (the song menu's
// state, Bluetooth pairing, file downloads) and sends the player's menu commands and keys to it.

#include "BinaryDownloader.h"
#include "MenuCommands.h"
#include "SongMenu.h"

#include "runtime/MethodChannel.h"

#include <functional>
#include <memory>
#include <string>

class ShellMethodChannel {
public:
    static constexpr const char* pairingExplanationMethod = "showPairingExplanation";
    static constexpr const char* programWillQuitMethod = "programWillQuit";

    struct Services {
        SongMenu& songMenu;
        BinaryDownloader& downloader;
        std::function<void()> openPairingWindow;  // runs later on the message thread
        std::function<void()> songMenuChanged;  // after every song-state call
    };

    // Creates the channel and installs its handler; it lives as long as this object.
    ShellMethodChannel(const std::string& channelName, Services services);

    // Sends "menuInvoked" without waiting for an answer.
    void sendMenuInvoked(const MenuInvocation& invocation);
    // Sends "showPairingExplanation" without waiting: the app explains how to pair a device.
    void sendPairingExplanation();
    // Sends "programWillQuit"; `answered` runs on the message thread when the app has answered
    // (at once when it handles no such call), not after this object has gone.
    void sendProgramWillQuit(std::function<void()> answered);

private:
    void handleMethodCall(const kelvanto::runtime::MethodCall& call, const kelvanto::runtime::ReplySender& reply);
    void download(const kelvanto::runtime::ChannelValue& arguments, const kelvanto::runtime::ReplySender& reply);

    Services services_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for work posted to the message thread
    kelvanto::runtime::MethodChannel channel_;
};
