/*
 * Runs one thread that sends requests to control wings over UDP and turns their datagrams into
 * model updates. Requests are flags under wingMutex, in sendPollRequested or display, followed by
 * a byte in a pipe that wakes the thread. Each pass of run takes the flags, sends the packets,
 * then reads both sockets until they are empty. A reply creates the model for its address, and
 * later state packets from that address are applied to it. No discovery poll goes out until
 * requestPoll has set its flag.
 */
#include "remote/WingComms.h"

#include "base/CloseOnExec.h"
#include "base/TermMsg.h"
#include "engine/UdpSender.h"
#include "remote/EncoderWingModel.h"
#include "remote/FaderWingModel.h"
#include "remote/KeyWingModel.h"
#include "remote/WingPackets.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <utility>

// JUCE's CriticalSection is re-entrant, and run relies on that: it holds the lock while draining
// the sockets, and receiveReply and receiveStatePacket take it again.
juce::CriticalSection wingMutex;

namespace
{
// Serves both as the pause after a send and as the polling period when there is no wake pipe.
constexpr int cycleMs = 10;
constexpr int stopTimeoutMs = 1000;
} // namespace

WingComms::WingComms(WingEventSink& sink) : WingComms(sink, Settings{}) {}

WingComms::WingComms(WingEventSink& sink, Settings settings)
    : juce::Thread("TalvoWingComms"), sink(sink), settings(std::move(settings))
{
    // Non-blocking at both ends: wakeUp must not stall its caller on a full pipe, and the emptying
    // loop in waitForActivity ends when read finds nothing left.
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        wakePipe[0] = wakePipe[1] = -1; // the thread then looks every cycle
    display.wake = [this] { wakeUp(); };
}

WingComms::~WingComms()
{
    // The exit flag has to be set before the wake-ups, so that the thread sees it once woken.
    // notify ends a wait(cycleMs), while the pipe byte ends a poll, which notify cannot reach. The
    // pipe is closed only after the thread has been stopped, since the thread polls and reads it.
    signalThreadShouldExit();
    notify();
    wakeUp();
    stopThread(stopTimeoutMs);
    {
        const juce::ScopedLock lock(wingMutex);
        wings.clear();
    }
    for (int& fd : wakePipe)
        if (fd >= 0)
            close(std::exchange(fd, -1));
}

void WingComms::wakeUp()
{
    // The byte stays in the pipe until it is read, so a wake that comes before the thread reaches
    // poll is not lost: that poll returns at once.
    if (wakePipe[1] >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = write(wakePipe[1], &byte, 1); // a full pipe wakes too
    }
}

void WingComms::waitForActivity(int replyHandle, int stateHandle)
{
    if (wakePipe[0] < 0)
    {
        wait(cycleMs);
        return;
    }
    pollfd fds[] = {{replyHandle, POLLIN, 0}, {stateHandle, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    // The poll below has no timeout. An exit signalled before this check is seen here, and one
    // signalled after it still ends the poll through the destructor's pipe byte.
    if (threadShouldExit())
        return;
    poll(fds, 3, -1);
    char bytes[64];
    // Takes out all waiting bytes, so several requests cost one wake-up. Left in, they would make
    // every later poll return immediately.
    while (read(wakePipe[0], bytes, sizeof(bytes)) > 0)
    {
    }
}

void WingComms::start()
{
    startThread();
}

void WingComms::requestPoll()
{
    {
        // Clearing the wings and setting the flag under one lock keeps a reply from being handled
        // between the two steps.
        const juce::ScopedLock lock(wingMutex);
        wings.clear();
        sendPollRequested = true;
    }
    wakeUp();
}

void WingComms::programmerAttributesChanged(EncoderWingPanel* panel,
                                            const std::vector<FixtureProxy*>& fixtures)
{
    // Held for the whole walk, because the driver thread may replace a model in the map when a
    // reply arrives.
    const juce::ScopedLock lock(wingMutex);
    for (auto& [address, model] : wings)
        if (auto* encoderWing = dynamic_cast<EncoderWingModel*>(model.get()))
            encoderWing->setProgrammer(panel, fixtures);
}

juce::String WingComms::pollDestination() const
{
    if (UdpSender::loopbackOnly() && UdpSender::decide(settings.pollAddress, settings.pollPort, true) ==
                                         UdpSender::Decision::dropNotLoopback)
        return "127.0.0.1";
    return settings.pollAddress;
}

WingModel* WingComms::findWing(const juce::String& address) const
{
    const auto found = wings.find(address);
    return found == wings.end() ? nullptr : found->second.get();
}

// Only an Encoder Wing model given up off the message thread is handed over for later deletion;
// anything else is deleted here. The pointer is released first because callAsync takes a copyable
// function, which a captured unique_ptr would not allow. If the message cannot be posted,
// ownership is taken back and the model is deleted on this thread.
void WingComms::retire(std::unique_ptr<WingModel> model)
{
    if (model == nullptr)
        return;
    if (dynamic_cast<EncoderWingModel*>(model.get()) != nullptr &&
        juce::MessageManager::getInstanceWithoutCreating() != nullptr &&
        !juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        auto* raw = model.release();
        if (juce::MessageManager::callAsync([raw] { delete raw; }))
            return;
        model.reset(raw);
    }
    model.reset();
}

// There is one model per address, so a repeated reply replaces the earlier model and its page and
// key states start afresh. Data that replyKind does not recognise is ignored before the lock is
// taken.
void WingComms::receiveReply(const WingEndpoint& from, const uint8_t* data, size_t size)
{
    const auto kind = WingPackets::replyKind(data, size);
    if (!kind)
        return;

    const juce::ScopedLock lock(wingMutex);
    std::unique_ptr<WingModel> model;
    switch (*kind)
    {
    case WingPackets::WingKind::fader:
        model = std::make_unique<FaderWingModel>(from, sink, display);
        break;
    case WingPackets::WingKind::key:
        model = std::make_unique<KeyWingModel>(from, sink, display);
        break;
    case WingPackets::WingKind::encoder:
        model = std::make_unique<EncoderWingModel>(from, sink, display);
        break;
    }
    // Taken before the move into the slot empties model; the map owns the object from then on.
    auto* created = model.get();
    auto& slot = wings[from.address];
    retire(std::move(slot));
    slot = std::move(model);

    switch (*kind)
    {
    case WingPackets::WingKind::fader:
        TermMsg(TRANS("[Wing handler] Found Torvex Fader Wing : ") + from.address, false);
        display.numberEndpoint = from;
        display.number = (uint8_t)created->getPage();
        display.numberRequested = true;
        break;
    case WingPackets::WingKind::key:
        display.numberEndpoint = from;
        display.number = (uint8_t)created->getPage();
        display.numberRequested = true;
        break;
    case WingPackets::WingKind::encoder:
    {
        auto* encoderWing = static_cast<EncoderWingModel*>(created);
        encoderWing->startCommitTimer();
        TermMsg(TRANS("[Wing handler] Found Torvex Encoder Wing : ") + from.address, false);
        encoderWing->writeToDisplay({juce::String("Ombra ") + version, TRANS("Connected!")});
        break;
    }
    }
}

void WingComms::receiveStatePacket(const WingEndpoint& from, const uint8_t* data, size_t size)
{
    if (!WingPackets::isStatePacket(data, size))
        return;
    // A state packet from an address that has not yet answered a poll finds no model and is
    // dropped.
    const juce::ScopedLock lock(wingMutex);
    if (auto* model = findWing(from.address))
        model->applyStatePacket(data);
}

void WingComms::run()
{
    TermMsg(TRANS("[Wing handler] Started!"), false);
    const juce::String failed = TRANS("[Wing handler] Failed to connect to UDP ports");

    // Both sockets on all local addresses with broadcast on; every send leaves from
    // the state port and passes the loopback-only check.
    UdpSender sender(true);
    juce::DatagramSocket replySocket(true);
    CloseOnExec::mark(replySocket);
    // If either port cannot be bound the thread ends here, and both bound ports keep reading 0.
    if (!replySocket.bindToPort(settings.replyPort) || !sender.getSocket().bindToPort(settings.statePort))
    {
        TermMsg(failed, false);
        return;
    }
    boundReply = replySocket.getBoundPort();
    boundState = sender.getSocket().getBoundPort();

    std::vector<uint8_t> buffer(WingPackets::readBufferSize);
    // Reads one socket until it is empty, without blocking: the zero timeout matters because the
    // caller holds wingMutex. False means a socket error, which ends the thread.
    auto drain = [&](juce::DatagramSocket& socket, bool replies)
    {
        for (;;)
        {
            const int ready = socket.waitUntilReady(true, 0);
            if (ready < 0)
                return false;
            if (ready == 0)
                return true;
            juce::String address;
            int port = 0;
            const int got = socket.read(buffer.data(), (int)buffer.size(), false, address, port);
            if (got < 0)
                return false;
            const WingEndpoint from{address, port};
            if (replies)
                receiveReply(from, buffer.data(), (size_t)got);
            else
                receiveStatePacket(from, buffer.data(), (size_t)got);
        }
    };

    while (!threadShouldExit())
    {
        // The requests are taken under the lock and sent without it, so the text
        // display's pauses between lines never hold up the models' other users.
        bool poll = false;
        bool number = false;
        bool text = false;
        WingEndpoint numberEndpoint, textEndpoint;
        uint8_t numberValue = 0;
        juce::StringArray lines;
        {
            const juce::ScopedLock lock(wingMutex);
            // Takes the request and clears it in one step, so one made after this point counts for
            // the next cycle.
            std::swap(poll, sendPollRequested);
            if (display.numberRequested)
            {
                // A text request waits behind a number for the next cycle.
                display.numberRequested = false;
                number = true;
                numberEndpoint = display.numberEndpoint;
                numberValue = display.number;
            }
            else if (display.textRequested)
            {
                display.textRequested = false;
                text = true;
                textEndpoint = display.textEndpoint;
                lines = display.text;
            }
        }

        if (poll)
        {
            const auto packet = WingPackets::poll();
            sender.send(pollDestination(), settings.pollPort, packet.data(), (int)packet.size());
        }
        if (number)
        {
            const auto packet = WingPackets::twoDigitDisplay(numberValue);
            sender.send(numberEndpoint.address, numberEndpoint.port, packet.data(), (int)packet.size());
        }
        const bool sent = poll || number || text;
        // Four lines take about 40 ms, so the exit flag is checked before each one to keep a
        // shutdown from waiting for the rest.
        if (text)
            for (int line = 0; line < lines.size() && !threadShouldExit(); ++line)
            {
                const auto packet = WingPackets::textLine(line, lines[line]);
                sender.send(textEndpoint.address, textEndpoint.port, packet.data(), (int)packet.size());
                wait(cycleMs); // the wing needs the lines spaced apart
            }

        bool socketsOk = true;
        bool pending = false; // asked for while the datagrams were read
        {
            const juce::ScopedLock lock(wingMutex);
            // Replies are read first, so a wing that has just answered already has its model when
            // its state packets are decoded.
            socketsOk = drain(replySocket, true) && drain(sender.getSocket(), false);
            // Handling a datagram can itself raise a request, such as the page number of a wing
            // just found. Checking under the same lock sends the loop round again after a short
            // pause instead of to sleep.
            pending = sendPollRequested || display.numberRequested || display.textRequested;
        }
        if (!socketsOk)
        {
            replySocket.shutdown();
            sender.getSocket().shutdown();
            TermMsg(failed, false);
            return;
        }
        // After a send the wing needs a pause before the next, and a request is sent
        // after the same pause; otherwise nothing is polled: the thread sleeps until a
        // datagram or a request comes.
        if (sent || pending)
            wait(cycleMs);
        else
            waitForActivity(replySocket.getRawSocketHandle(), sender.getSocket().getRawSocketHandle());
    }
}
