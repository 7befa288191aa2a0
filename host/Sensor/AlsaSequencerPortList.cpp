/*
 * Walks the ALSA sequencer's clients and their ports, and collects those that can be subscribed to
 * in the wanted direction. Each listing takes the lock, has ensureOpen make the client if there is
 * none yet, and then runs two nested queries. The open handle is kept between calls and closed in
 * the destructor.
 */
#include "Sensor/AlsaSequencerPortList.h"

#include <alsa/asoundlib.h>

AlsaSequencerPortList::~AlsaSequencerPortList()
{
    if (sequencer_ != nullptr)
        snd_seq_close(sequencer_);
}

// Call with lock_ held, since it changes the handle and the failure record.
bool AlsaSequencerPortList::ensureOpen()
{
    if (sequencer_ != nullptr)
        return true;
    const auto now = std::chrono::steady_clock::now();
    // The flag is needed because lastFailure_ starts at the clock's epoch, which a first call
    // could mistake for a recent failure.
    if (failedBefore_ && now - lastFailure_ < retryAfterFailure)
        return false;
    if (snd_seq_open(&sequencer_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) != 0) {
        sequencer_ = nullptr;
        failedBefore_ = true;
        lastFailure_ = now;
        return false;
    }
    snd_seq_set_client_name(sequencer_, "Kelvanto port list");
    return true;
}

std::vector<MidiPortInfo> AlsaSequencerPortList::list(bool inputs)
{
    std::vector<MidiPortInfo> ports;
    const std::lock_guard<std::mutex> hold(lock_);
    if (!ensureOpen())
        return ports;
    const unsigned int wanted = inputs ? SND_SEQ_PORT_CAP_SUBS_READ : SND_SEQ_PORT_CAP_SUBS_WRITE;
    const int self = snd_seq_client_id(sequencer_);

    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    // These records live on the stack of this call, so nothing taken from them may outlast it
    // uncopied.
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // Starting at -1 makes the first query return the lowest client; the port query below is
    // restarted the same way for each client.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(sequencer_, client) == 0) {
        const int clientId = snd_seq_client_info_get_client(client);
        if (clientId == self)
            continue;
        snd_seq_port_info_set_client(port, clientId);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(sequencer_, port) == 0) {
            if ((snd_seq_port_info_get_capability(port) & wanted) == 0)
                continue;
            // Port 0 of client 20 gets the identifier "20-0".
            ports.push_back({juce::String::fromUTF8(snd_seq_port_info_get_name(port)),
                             juce::String(clientId) + "-" + juce::String(snd_seq_port_info_get_port(port))});
        }
    }
    return ports;
}
