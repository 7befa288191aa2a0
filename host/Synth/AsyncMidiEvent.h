#pragma once
// One engine event on its way from the MIDI input thread to the message thread, where the drum
// sampler hands it to its listeners.

#include <juce_core/juce_core.h>

#include <utility>

class MidiDeviceEntry;

struct AsyncMidiEvent {
    // One count on a reference-counted object, held through its counted base.
    class CountedReference {
    public:
        CountedReference() = default;
        explicit CountedReference(juce::ReferenceCountedObject* target)
            : object(target)
        {
            retain();
        }
        CountedReference(const CountedReference& other)
            : object(other.object)
        {
            retain();
        }
        CountedReference(CountedReference&& other) noexcept
            : object(std::exchange(other.object, nullptr))
        {
        }
        CountedReference& operator=(CountedReference other) noexcept
        {
            std::swap(object, other.object);
            return *this;
        }
        ~CountedReference()
        {
            if (object != nullptr)
                object->decReferenceCount();
        }
        juce::ReferenceCountedObject* get() const { return object; }

    private:
        void retain()
        {
            if (object != nullptr)
                object->incReferenceCount();
        }
        juce::ReferenceCountedObject* object = nullptr;
    };

    enum Type : int { noteOn = 0, controller = 1, hover = 2 };

    int type = noteOn;
    juce::String deviceName;  // note-on and controller: the device the message came from
    int channel = 0;  // note-on and controller: MIDI channel 1-16
    double timestamp = 0.0;  // note-on and controller: the message's time stamp in seconds
    double receivedAt = 0.0;  // note-on: when the MIDI input received it, monotonic milliseconds
    int note = 0;  // note-on: the note as received, before any kit conversion
    float velocity = 0.0f;  // note-on: raw MIDI velocity 1-127
    int controllerNumber = 0;
    int controllerValue = 0;

    // Hover: the sensor that reported it. `deviceReference` keeps that record alive while the event
    // waits in the queue; it holds the record through its counted base so that the queue does not
    // need the record's full type.
    MidiDeviceEntry* device = nullptr;
    CountedReference deviceReference;
    int hoverValue = 0;  // bits 0-7 of the hover report
    int padId = 0;  // bits 8-12 of the hover report

    // A hover event for a device record; `Device` is the record's class, complete where this is called.
    template <typename Device> static AsyncMidiEvent makeHover(Device* reportingDevice, int value, int pad)
    {
        AsyncMidiEvent event;
        event.type = hover;
        event.device = reportingDevice;
        event.deviceReference = CountedReference(reportingDevice);
        event.hoverValue = value;
        event.padId = pad;
        return event;
    }
};
