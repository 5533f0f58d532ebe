#pragma once
// Where every device frame goes. The connection implements it over the serial link (writing the
// frame whole, or pausing the session and telling the operator why it cannot); tests record frames.
// Main thread only.

#include <string>

namespace tarvex {

class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void sendFrame(const std::string& frame) = 0;
    virtual bool linkExists() const = 0;
};

}  // namespace tarvex
