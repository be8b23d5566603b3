// The send and receive commands: files to and from the calculator over its serial cable.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the command line asks of send.
struct SendRequest {
    std::vector<std::string> Files;   // the files to send, in order
    std::string Port;                 // the serial port; empty: NLTOOL_PORT, else the only USB port
    int Speed = 9600;                 // bits per second
    int Check = 3;                    // the block check proposed
    int Timeout = 5;                  // seconds to wait for a packet
    std::string As;                   // the name on the calculator of the one file sent
};
// Sends the files; prints what went wrong as "nltool: ..." and returns the exit code.
int Send(const SendRequest& request);

// What the command line asks of receive.
struct ReceiveRequest {
    std::vector<std::string> Names;   // the files to ask the calculator's server for; empty: take what it sends
    std::string Port;                 // as for send
    int Speed = 9600;                 // bits per second
    int Check = 3;                    // the block check proposed
    int Timeout = 5;                  // seconds to wait for a packet
    std::string Into = ".";           // the folder the files go to
    bool Force = false;               // replace files that exist
};
// The file a received one is written to: the sent name made safe (empty when nothing usable is
// left). The calculator's names have no extension, so a font without one takes the trailing dot
// (FONT arrives as FONT., the name the editor opens) and a document without one takes .nl; a name
// with a dot, and anything else, stay as sent.
std::string ReceivedFileName(const std::string& sent, const std::vector<uint8_t>& bytes);
// Receives the files; returns the exit code.
int Receive(const ReceiveRequest& request);
