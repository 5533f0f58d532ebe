/*
 * Exercises the registry of named ports, kept as symbolic links in a folder. A name's link points
 * at its device, and a "<name>.pid" link carries the owner's process id as its target text.
 * Listing returns only entries whose owner process is alive, whose device exists and which have
 * both links, in name order. Registering refuses a name held by another live process and malformed
 * names, but takes over a stale one. The folder comes from XDG_RUNTIME_DIR, with a per-user folder
 * under /tmp when that is empty.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "device/serial/PortRegistry.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(PortRegistry, ListsLiveRegistrationsByName)
{
    TempDir dir;
    const fs::path folder = dir / "ports";
    // The device only has to exist, so an empty file serves as the terminal.
    testing::writeRaw(dir / "pts7", "");
    // The registry folder is not created beforehand; registering works without it.
    ASSERT_TRUE(registerPort("SOUNDCARD", dir / "pts7", nullptr, folder));
    ASSERT_TRUE(registerPort("KEYER1", dir / "pts7", nullptr, folder));
    const auto ports = listRegisteredPorts(folder);
    ASSERT_EQ(ports.size(), 2u);
    // KEYER1 was registered after SOUNDCARD but is listed first, so the list is in name order, not
    // registration order.
    EXPECT_EQ(ports[0].name, "KEYER1");
    EXPECT_EQ(ports[1].name, "SOUNDCARD");
    EXPECT_EQ(ports[1].device, dir / "pts7");
    EXPECT_EQ(ports[1].pid, ::getpid());
    // The lowest free number after the prefix is returned: with KEYER1 taken it is KEYER2, and
    // once KEYER1 is unregistered the answer goes back to KEYER1.
    EXPECT_EQ(firstFreePortName("KEYER", folder), "KEYER2");

    unregisterPort("KEYER1", folder);
    EXPECT_EQ(listRegisteredPorts(folder).size(), 1u);
    EXPECT_EQ(firstFreePortName("KEYER", folder), "KEYER1");
}

TEST(PortRegistry, LeavesOutRegistrationsWhoseOwnerOrDeviceIsGone)
{
    TempDir dir;
    const fs::path folder = dir / "ports";
    fs::create_directories(folder);
    testing::writeRaw(dir / "pts1", "");
    // An owner that has exited.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    fs::create_symlink(dir / "pts1", folder / "DEAD");
    // The pid link's target is just the number as text; it is never followed as a path.
    fs::create_symlink(std::to_string(child), folder / "DEAD.pid");
    // A live owner whose terminal is gone.
    fs::create_symlink(dir / "gone", folder / "NODEV");
    fs::create_symlink(std::to_string(::getpid()), folder / "NODEV.pid");
    // A device link without its owner link.
    fs::create_symlink(dir / "pts1", folder / "ORPHAN");

    // All three entries are left out: a dead owner, a missing device, and a device link with no
    // pid link.
    EXPECT_TRUE(listRegisteredPorts(folder).empty());
    EXPECT_TRUE(registerPort("DEAD", dir / "pts1", nullptr, folder)) << "a stale name can be taken over";
    EXPECT_EQ(listRegisteredPorts(folder).size(), 1u);
    // A folder that does not exist yields an empty list rather than an error.
    EXPECT_TRUE(listRegisteredPorts(dir / "no-such-folder").empty());
}

TEST(PortRegistry, RefusesANameHeldByAnotherLiveProcessAndBadNames)
{
    TempDir dir;
    const fs::path folder = dir / "ports";
    fs::create_directories(folder);
    testing::writeRaw(dir / "pts1", "");
    fs::create_symlink(dir / "pts1", folder / "KEYER1");
    fs::create_symlink("1", folder / "KEYER1.pid");  // init runs on every system
    std::string error;
    EXPECT_FALSE(registerPort("KEYER1", dir / "pts1", &error, folder));
    EXPECT_NE(error.find("already registered"), std::string::npos);
    // A name that could leave the folder is refused, and so is an empty name.
    EXPECT_FALSE(registerPort("../x", dir / "pts1", &error, folder));
    EXPECT_FALSE(registerPort("", dir / "pts1", &error, folder));
}

TEST(PortRegistry, FolderFollowsTheRuntimeFolder)
{
    // The variable is saved and restored so that later tests in the same process see the original
    // environment.
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
    EXPECT_EQ(portRegistryFolder(), fs::path("/run/user/1234/tarvex-ports"));
    ::setenv("XDG_RUNTIME_DIR", "", 1);
    // An empty value is treated like an unset one, giving a folder named with the user id.
    EXPECT_EQ(portRegistryFolder(), fs::path("/tmp/tarvex-ports-" + std::to_string(::getuid())));
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace tarvex
