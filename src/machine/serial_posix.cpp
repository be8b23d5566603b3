// Serial ports on Linux and other POSIX systems: termios raw 8N1, no flow control, exclusive.
#include "machine/serial.h"
#include "printable/printable.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

// The termios constant of a speed, 0 when there is none.
speed_t SpeedConstant(int speed)
{
    switch (speed) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return 0;
    }
}

}   // namespace

const std::vector<int>& SerialSpeeds()
{
    // Keep this list in step with SpeedConstant: a speed that is only listed here is refused by
    // SerialOpen.
    static const std::vector<int> speeds{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
    return speeds;
}

SerialPort::~SerialPort()
{
    // A SerialOpen that fails after opening closes the descriptor itself and puts -1 back, so it
    // is not closed a second time here.
    if (Handle >= 0) {
        tcdrain(static_cast<int>(Handle));
        close(static_cast<int>(Handle));
    }
}

// Checks the speed before touching the device, then opens, identifies, locks and configures it.
// The port must come in closed, because its Handle is overwritten. Each failure after the open
// closes the descriptor and resets Handle, but leaves Name set.
SerialFailure SerialOpen(const std::string& name, int speed, SerialPort& port, std::string& message)
{
    speed_t constant = SpeedConstant(speed);
    if (constant == 0) {
        message = "speed " + std::to_string(speed) + " is not one a serial port takes (the calculator's is 9600)";
        return SerialFailure::BadSpeed;
    }
    // O_NOCTTY keeps the port from becoming the program's controlling terminal. O_NONBLOCK keeps
    // the open from waiting for a carrier signal, and it stays on, which is why SerialRead and
    // SerialWrite expect EAGAIN.
    int fd = open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT || error == ENXIO || error == ENODEV) {
            message = "no serial port " + Printable(name) + "; " + SerialPortsPresentText();
            return SerialFailure::NoSuchPort;
        }
        if (error == EACCES || error == EPERM) {
            message = "no permission to open " + Printable(name) +
                      ": add yourself to the dialout group (sudo adduser $USER dialout), then log in again";
            return SerialFailure::PermissionDenied;
        }
        if (error == EBUSY) {
            message = Printable(name) + " is busy: another program has it open; end that program";
            return SerialFailure::Busy;
        }
        message = "cannot open " + Printable(name) + ": " + std::strerror(error);
        return SerialFailure::Other;
    }
    port.Handle = fd;
    port.Name = name;
    termios settings{};
    // An ordinary file or a device such as /dev/null opens without error and is turned away here.
    // The settings read are the base for the changes below.
    if (!isatty(fd) || tcgetattr(fd, &settings) != 0) {
        message = Printable(name) + " is not a serial port";
        close(fd);
        port.Handle = -1;
        return SerialFailure::Other;
    }
    // Another program that opened the port exclusively, or holds its lock, has it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        message = Printable(name) + " is busy: another program has it open; end that program";
        close(fd);
        port.Handle = -1;
        return SerialFailure::Busy;
    }
    cfmakeraw(&settings);
    // cfmakeraw does not settle the stop bits or the hardware flow control, so they are cleared
    // here by name.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem control lines, so a cable without a carrier signal works.
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With both values 0 a read returns at once with what is there; the waiting is left to poll in
    // SerialRead.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, constant);
    cfsetospeed(&settings, constant);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        message = "cannot set " + Printable(name) + " to " + std::to_string(speed) + " bit/s: " + std::strerror(errno);
        close(fd);
        port.Handle = -1;
        return SerialFailure::Other;
    }
    // Bytes that came in before the new speed was set would be read as garbage, so they are
    // dropped.
    tcflush(fd, TCIOFLUSH);
    return SerialFailure::None;
}

// Makes one poll and at most one read, so it may return fewer bytes than size. A result of 0 means
// nothing yet, after a time-out or an interrupting signal, and the caller may try again.
long SerialRead(SerialPort& port, uint8_t* bytes, size_t size, int waitMs)
{
    int fd = static_cast<int>(port.Handle);
    pollfd wanted{fd, POLLIN, 0};
    // A negative time would make poll wait without end, so it counts as 0.
    int ready = poll(&wanted, 1, std::max(waitMs, 0));
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    if (ready == 0)
        return 0;
    ssize_t count = read(fd, bytes, size);
    if (count < 0)
        return errno == EAGAIN || errno == EINTR ? 0 : -1;
    // A port that reports input and gives none was unplugged.
    return count == 0 ? -1 : static_cast<long>(count);
}

bool SerialWrite(SerialPort& port, const uint8_t* bytes, size_t count)
{
    int fd = static_cast<int>(port.Handle);
    size_t done = 0;
    while (done < count) {
        // The port may take only part: of 100 bytes it accepts 64, done becomes 64, and the next
        // round offers the other 36.
        ssize_t wrote = write(fd, bytes + done, count - done);
        if (wrote > 0) {
            done += static_cast<size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd wanted{fd, POLLOUT, 0};
        // The 5 seconds apply to each wait for room, not to the whole transfer.
        if (poll(&wanted, 1, 5000) <= 0)
            return false;
    }
    return true;
}

std::vector<std::string> SerialPortsPresent(bool usb)
{
    std::vector<std::string> ports;
    std::error_code error;
    // With the error code, a /dev that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        std::string name = entry.path().filename().string();
        bool isUsb = name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
        // Of the built-in ports, those that have hardware behind them.
        bool builtIn = !usb && name.rfind("ttyS", 0) == 0 &&
                       std::filesystem::exists("/sys/class/tty/" + name + "/device/resources", error);
        if (isUsb || builtIn)
            ports.push_back(entry.path().string());
    }
    // The directory comes in no fixed order. The sort is by text, so ttyS10 stands before ttyS2.
    std::sort(ports.begin(), ports.end());
    return ports;
}

bool ErrorStreamIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}
