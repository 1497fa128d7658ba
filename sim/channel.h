#pragma once
// One byte stream between the simulated device and a programmer: an accepted TCP socket or
// the master side of a pseudo-terminal. Reads are buffered so the device can look for frames;
// every wait also ends when the simulator is stopped (its wake descriptor becomes readable).
// The pseudo-terminal side can be paced at a baud rate (8N1: 10 bits a byte) in both directions.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

class Channel {
public:
    using Clock = std::chrono::steady_clock;
    enum class Transport { Tcp, Pty };

    // Takes ownership of fd (non-blocking). wakeFd is borrowed. baud 0 = no pacing.
    Channel(int fd, Transport transport, int wakeFd, unsigned baud = 0);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    int fd() const { return m_fd; }
    Transport transport() const { return m_transport; }
    bool isOpen() const { return m_fd >= 0; }
    void close();

    // Takes in what the descriptor holds now, without waiting. False when the peer hung up or
    // the descriptor failed.
    bool fill();
    // Waits until n bytes are buffered and have crossed the (paced) line. False on the
    // deadline, a stop or a hang-up.
    bool waitFor(std::size_t n, Clock::time_point deadline);
    // When the bytes taken in so far have all crossed the paced line.
    Clock::time_point readyAt() const { return m_readyAt; }

    std::size_t size() const { return m_in.size() - m_pos; }
    const std::uint8_t* data() const { return m_in.data() + m_pos; }
    void consume(std::size_t n);
    // Forgets buffered input and whatever is waiting in the descriptor.
    void discardInput();

    // Writes all bytes (paced when a baud rate is set). False on a stop, a failure, or when the
    // peer has not taken the bytes within a few seconds.
    bool write(const void* bytes, std::size_t n);

    bool stopRequested() const;
    // Sleeps until t; false when the simulator is being stopped.
    bool sleepUntil(Clock::time_point t) const;

private:
    bool writeNow(const std::uint8_t* p, std::size_t n);
    // Waits for events on the descriptor or the wake descriptor; returns the descriptor's revents,
    // 0 on time-out, -1 on a stop.
    int waitEvents(short events, Clock::time_point deadline) const;

    int m_fd;
    Transport m_transport;
    int m_wakeFd;
    Clock::duration m_byteTime{0};     // one byte on the paced line
    std::size_t m_chunk = 0;           // bytes written at once when paced (about 1 ms of line)
    Clock::time_point m_readyAt{};
    Clock::time_point m_lineFreeAt{};  // when the paced output line is idle again
    std::vector<std::uint8_t> m_in;
    std::size_t m_pos = 0;
};

} // namespace sim
