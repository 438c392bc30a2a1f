#pragma once

// The feedback guard's flag. While an object sends its output, a frame or a
// message that reaches it can only have come round a connection from its
// own outlets; running it would overwrite the lists still being sent and,
// with an outlet wired to several inlets, the echoes would multiply without
// end. A binding raises the flag for as long as an outlet call lasts and
// refuses what arrives while it is up.

namespace tarno::client::impl
{

// Marks the object as sending for as long as it lives, also when what the
// outlet reaches throws.
class SendingScope
{
  public:
    explicit SendingScope(bool& sending) noexcept : mFlag(sending) { mFlag = true; }
    ~SendingScope() { mFlag = false; }
    SendingScope(const SendingScope&) = delete;
    SendingScope& operator=(const SendingScope&) = delete;

  private:
    bool& mFlag;
};

} // namespace tarno::client::impl
