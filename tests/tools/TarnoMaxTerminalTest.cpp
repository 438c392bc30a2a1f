// The built tarno-max at a terminal: line editing, Ctrl-C and Ctrl-D,
// driven through a pseudo-terminal as a person would type.

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

class TarnoMaxTerminal : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        if (mChild > 0)
        {
            kill(mChild, SIGKILL);
            waitpid(mChild, nullptr, 0);
        }
        if (mFd >= 0)
            close(mFd);
    }

    void start()
    {
        mChild = forkpty(&mFd, nullptr, nullptr, nullptr);
        ASSERT_GE(mChild, 0);
        if (mChild == 0)
        {
            execl(TARNO_MAX_TOOL, TARNO_MAX_TOOL, "--module", TARNO_TEST_ECHO_MODULE,
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // Reads until the screen shows `count` prompts and the line editor has
    // the terminal (canonical mode off), so that keys typed now reach it
    // rather than the terminal's own line buffer.
    bool waitForPrompts(int count)
    {
        if (!waitFor("tarno-max> ", count))
            return false;
        for (int tries = 0; tries < 1000; ++tries)
        {
            termios mode{};
            if (tcgetattr(mFd, &mode) == 0 && (mode.c_lflag & ICANON) == 0)
                return true;
            usleep(10000);
        }
        return false;
    }

    bool waitFor(const std::string& text, int count = 1)
    {
        while (countOf(text) < count)
            if (!readSome())
                return false;
        return true;
    }

    void type(const std::string& keys)
    {
        ASSERT_EQ(write(mFd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // The exit status once the tool has ended, after reading what is left.
    int finish()
    {
        while (readSome())
        {
        }
        // The terminal closes as the tool exits; give it a moment to be gone.
        int status = 0;
        for (int tries = 0; waitpid(mChild, &status, WNOHANG) != mChild; ++tries)
        {
            if (tries == 1000)
                return -1; // still running after 10 s: TearDown ends it
            usleep(10000);
        }
        mChild = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string screen;

    std::string tail() const
    {
        return screen.substr(screen.size() > 300 ? screen.size() - 300 : 0);
    }

  protected:
    int countOf(const std::string& text) const
    {
        int n = 0;
        for (auto at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1))
            ++n;
        return n;
    }

    bool readSome()
    {
        pollfd p{mFd, POLLIN, 0};
        // A guard against a hung tool, not a timing check.
        if (poll(&p, 1, 10000) <= 0)
            return false;
        char buffer[512];
        const ssize_t n = read(mFd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        screen.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t mChild = -1;
    int mFd = -1;
};

TEST_F(TarnoMaxTerminal, CtrlCDropsTheTypedLineAndCtrlDEndsOnANewLine)
{
    start();
    ASSERT_TRUE(waitForPrompts(1)) << screen;
    type("new test.echo\r");
    ASSERT_TRUE(waitForPrompts(2)) << screen;
    // As a person types: the line is on the screen before Ctrl-C comes.
    type("0 say dropped");
    ASSERT_TRUE(waitFor("0 say dropped")) << screen;
    type("\x03");
    ASSERT_TRUE(waitForPrompts(3)) << screen;
    type("0 say kept\r");
    ASSERT_TRUE(waitForPrompts(4)) << screen;
    type("\x04");
    EXPECT_EQ(finish(), 0) << screen;
    EXPECT_NE(screen.find("post: kept"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("post: dropped"), std::string::npos) << screen;
    ASSERT_GE(screen.size(), 2u);
    EXPECT_EQ(screen.substr(screen.size() - 2), "\r\n") << screen;
}

// A long frames file stops at Ctrl-C, and the session goes on with its
// output intact. The tool blocks on the terminal while this test does not
// read, so the file cannot end before the interrupt arrives.
TEST_F(TarnoMaxTerminal, CtrlCCancelsALineThatRuns)
{
    const fs::path frames = fs::temp_directory_path() /
                            ("tarno-max-terminal-cancel-" + std::to_string(getpid()) + ".frames");
    {
        std::ofstream out(frames);
        for (int i = 0; i < 20000; ++i)
            out << "1 | 2\n";
    }
    start();
    ASSERT_TRUE(waitForPrompts(1)) << screen;
    type("new test.echo\r");
    ASSERT_TRUE(waitForPrompts(2)) << screen;
    type("frames " + frames.string() + "\r");
    ASSERT_TRUE(waitFor("outlet 0: 1")) << screen;
    type("\x03");
    ASSERT_TRUE(waitFor(": cancelled")) << tail();
    ASSERT_TRUE(waitForPrompts(3)) << tail();
    type("0 say kept\r");
    ASSERT_TRUE(waitFor("post: kept")) << tail();
    ASSERT_TRUE(waitForPrompts(4)) << tail();
    type("\x04");
    EXPECT_EQ(finish(), 0);
    fs::remove(frames);
}

} // namespace
