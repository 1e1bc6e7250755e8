// The one file writer, on real files in a temporary folder: what it replaces, what it
// writes into, what it refuses, and that no temporary file outlives a failure or a
// signal. Limits, users and signals are changed only in child processes.
#include "command/file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using korvalen::FifoReader;
using korvalen::FileWriter;

namespace {

// Each test in a fresh folder of its own, named after this process and the test, so
// that parallel runs never meet. Everything in it is removed afterwards.
class Folder : public ::testing::Test {
protected:
    const std::string dir =
        ::testing::TempDir() + "korvalen-writer-" + std::to_string(getpid()) + "-" + testName();
    void SetUp() override { ASSERT_EQ(mkdir(dir.c_str(), 0755), 0) << std::strerror(errno); }
    // A parameterised test's name holds a '/'.
    static std::string testName() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/')
                c = '-';
        return name;
    }
    void TearDown() override {
        for (const std::string& name : entries()) {
            const std::string path = dir + "/" + name;
            struct stat st {};
            if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                rmdir(path.c_str());
            } else {
                unlink(path.c_str());
            }
        }
        rmdir(dir.c_str());
    }
    std::string at(const std::string& name) const { return dir + "/" + name; }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.emplace_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << bytes;
    chmod(path.c_str(), mode);
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

bool isLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Runs body in a child process; its exit status (or 128 + the signal that ended it).
int inChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// ---- regular files: replaced whole, the name's kind and rights kept ---------------------

struct Replacement {
    const char* name;
    // Makes the folder's state; returns the name to write.
    std::function<std::string(Folder&, const std::string& dir)> setUp;
    // The file that must hold the new bytes, its mode, and the link that must stay one.
    const char* holder;
    mode_t mode;
    const char* link; // "" when none
};
void PrintTo(const Replacement& row, std::ostream* os) {
    *os << row.name;
}

class Replaces : public Folder, public ::testing::WithParamInterface<Replacement> {};

TEST_P(Replaces, TheFileHoldsTheNewBytesAndKeepsWhatItWas) {
    const Replacement& row = GetParam();
    const std::string name = row.setUp(*this, dir);
    const int error = FileWriter::writeWhole(name, "new bytes\r\n");
    ASSERT_EQ(error, 0) << std::strerror(error);
    EXPECT_EQ(readFile(at(row.holder)), "new bytes\r\n");
    // 0 stands for a new file's mode: 0666 less the umask, as any program makes it.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(modeOf(at(row.holder)) & 07777, row.mode != 0 ? row.mode : 0666 & ~mask);
    EXPECT_TRUE(S_ISREG(modeOf(at(row.holder))));
    if (*row.link) {
        EXPECT_TRUE(isLink(at(row.link))) << "the link was replaced by a file";
    }
    // No temporary file beside them (its name is the file's and a suffix).
    for (const std::string& entry : entries())
        EXPECT_NE(entry.rfind(std::string(row.holder) + ".", 0), 0u) << entry;
}

INSTANTIATE_TEST_SUITE_P(
    FileWriter, Replaces,
    ::testing::Values(
        Replacement{"NewFileGetsTheUmasksMode",
                    [](Folder&, const std::string& d) { return d + "/out.txt"; }, "out.txt", 0, ""},
        Replacement{"ExistingFileKeepsItsMode",
                    [](Folder&, const std::string& d) {
                        writeFile(d + "/out.txt", "old, and longer than the new bytes", 0640);
                        return d + "/out.txt";
                    },
                    "out.txt", 0640, ""},
        Replacement{"ExecutableKeepsItsMode",
                    [](Folder&, const std::string& d) {
                        writeFile(d + "/out.txt", "old", 0750);
                        return d + "/out.txt";
                    },
                    "out.txt", 0750, ""},
        Replacement{"LinkToAFileStaysALink",
                    [](Folder&, const std::string& d) {
                        writeFile(d + "/real.txt", "old", 0600);
                        symlink("real.txt", (d + "/link.txt").c_str());
                        return d + "/link.txt";
                    },
                    "real.txt", 0600, "link.txt"},
        Replacement{"DanglingLinkWritesTheFileItNames",
                    [](Folder&, const std::string& d) {
                        symlink("real.txt", (d + "/link.txt").c_str());
                        return d + "/link.txt";
                    },
                    "real.txt", 0, "link.txt"},
        Replacement{"AbsoluteLinkThroughALink",
                    [](Folder&, const std::string& d) {
                        writeFile(d + "/real.txt", "old", 0604);
                        symlink((d + "/real.txt").c_str(), (d + "/middle.txt").c_str());
                        symlink("middle.txt", (d + "/link.txt").c_str());
                        return d + "/link.txt";
                    },
                    "real.txt", 0604, "link.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- refused: the target stays as it was, no temporary is left ---------------------------

struct Refusal {
    const char* name;
    std::function<std::string(const std::string& dir)> setUp;
    int error;
};
void PrintTo(const Refusal& row, std::ostream* os) {
    *os << row.name;
}

class Refuses : public Folder, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refuses, WithTheReasonAndNothingChanged) {
    const Refusal& row = GetParam();
    const std::string name = row.setUp(dir);
    const std::vector<std::string> before = entries();
    EXPECT_EQ(FileWriter::writeWhole(name, "new"), row.error);
    EXPECT_EQ(entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    FileWriter, Refuses,
    ::testing::Values(
        Refusal{"AFolderIsAFolder",
                [](const std::string& d) {
                    mkdir((d + "/sub").c_str(), 0755);
                    return d + "/sub";
                },
                EISDIR},
        Refusal{"ALinkToAFolderIsAFolder",
                [](const std::string& d) {
                    mkdir((d + "/sub").c_str(), 0755);
                    symlink("sub", (d + "/link").c_str());
                    return d + "/link";
                },
                EISDIR},
        Refusal{"ANameEndingInASlash", [](const std::string& d) { return d + "/none/"; }, EISDIR},
        Refusal{"AMissingFolder", [](const std::string& d) { return d + "/none/out.txt"; }, ENOENT},
        Refusal{"ALinkLoop",
                [](const std::string& d) {
                    symlink("b", (d + "/a").c_str());
                    symlink("a", (d + "/b").c_str());
                    return d + "/a";
                },
                ELOOP}),
    [](const auto& info) { return std::string(info.param.name); });

// A read-only file is refused for a user who could replace it through its folder: the
// test drops to an unprivileged user in a child (root may write any file in place, so
// for root the file is not read-only).
TEST_F(Folder, ReadOnlyFileIsRefusedToAnOrdinaryUser) {
    if (geteuid() != 0 && getuid() != 0) {
        // Already unprivileged: no child needed.
        writeFile(at("ro.txt"), "old", 0444);
        chmod(dir.c_str(), 0755);
        EXPECT_EQ(FileWriter::writeWhole(at("ro.txt"), "new"), EACCES);
    } else {
        const uid_t nobody = 65534;
        writeFile(at("ro.txt"), "old", 0444);
        ASSERT_EQ(chown(at("ro.txt").c_str(), nobody, nobody), 0);
        ASSERT_EQ(chmod(dir.c_str(), 0777), 0); // the folder would let it be replaced
        const int error = inChild([&] {
            if (setgid(nobody) != 0 || setuid(nobody) != 0)
                return 200;
            return FileWriter::writeWhole(at("ro.txt"), "new");
        });
        ASSERT_NE(error, 200) << "cannot become an ordinary user";
        EXPECT_EQ(error, EACCES);
    }
    EXPECT_EQ(readFile(at("ro.txt")), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"ro.txt"});
}

// Someone else's file that the user may write: replacing it would hand it to the user,
// so it is refused (EPERM) unless its owner can be kept.
TEST_F(Folder, AnotherUsersFileKeepsItsOwnerOrIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    const uid_t nobody = 65534;
    writeFile(at("theirs.txt"), "old", 0666);
    ASSERT_EQ(chown(at("theirs.txt").c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    const int error = inChild([&] {
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            return 200;
        return FileWriter::writeWhole(at("theirs.txt"), "new");
    });
    ASSERT_NE(error, 200);
    EXPECT_EQ(error, EPERM);
    EXPECT_EQ(readFile(at("theirs.txt")), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"theirs.txt"});

    // Root may keep it: the owner stays nobody's.
    ASSERT_EQ(chown(at("theirs.txt").c_str(), nobody, nobody), 0);
    ASSERT_EQ(FileWriter::writeWhole(at("theirs.txt"), "new"), 0);
    struct stat st {};
    ASSERT_EQ(stat(at("theirs.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, nobody);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(readFile(at("theirs.txt")), "new");
}

// ---- written into, never replaced --------------------------------------------------------

TEST_F(Folder, FifoWithAReaderIsWrittenIntoAndStaysAFifo) {
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0644), 0);
    std::string received;
    std::thread reader([&] {
        const int fd = open(at("pipe").c_str(), O_RDONLY);
        char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(n));
        if (fd >= 0)
            close(fd);
    });
    // Waits for the reader to open its end (FifoReader::wait), as `cat > fifo` would.
    std::string big(200000, 'x'); // more than a pipe holds: the reader must drain it
    const int error = FileWriter::writeWhole(at("pipe"), big, FifoReader::wait);
    reader.join();
    EXPECT_EQ(error, 0) << std::strerror(error);
    EXPECT_EQ(received, big);
    EXPECT_TRUE(S_ISFIFO(modeOf(at("pipe"))));
    EXPECT_EQ(entries(), std::vector<std::string>{"pipe"});
}

TEST_F(Folder, FifoWithoutAReaderIsRefusedAtOnceWhenAsked) {
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0644), 0);
    // No reader ever comes: waiting would hang this test.
    EXPECT_EQ(FileWriter::writeWhole(at("pipe"), "x", FifoReader::refuse), ENXIO);
    EXPECT_TRUE(S_ISFIFO(modeOf(at("pipe"))));
    EXPECT_EQ(entries(), std::vector<std::string>{"pipe"});
}

TEST_F(Folder, FifoWhoseReaderLeavesIsAFailedWriteNotASignal) {
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0644), 0);
    // In a child, so that SIGPIPE's default disposition is the one that would kill it.
    const int error = inChild([&] {
        std::signal(SIGPIPE, SIG_DFL);
        std::thread reader([&] {
            const int fd = open(at("pipe").c_str(), O_RDONLY);
            char c;
            if (fd >= 0) {
                (void)!read(fd, &c, 1);
                close(fd);
            }
        });
        FileWriter writer(at("pipe"), FifoReader::wait);
        std::string block(1 << 20, 'x');
        writer.write(block);
        writer.write(block);
        reader.join();
        writer.commit();
        return writer.error();
    });
    EXPECT_EQ(error, EPIPE);
}

TEST_F(Folder, SocketIsWrittenInto) {
    const std::string path = at("sock");
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 1), 0);
    std::string received;
    std::thread reader([&] {
        const int fd = accept(server, nullptr, nullptr);
        char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(n));
        if (fd >= 0)
            close(fd);
    });
    const int error = FileWriter::writeWhole(path, "over the socket");
    reader.join();
    close(server);
    EXPECT_EQ(error, 0) << std::strerror(error);
    EXPECT_EQ(received, "over the socket");
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

// A node of the null and the full device, made in the test's folder: the system's own
// /dev/null is never a test's target (a broken writer would destroy it).
TEST_F(Folder, DeviceNodesAreWrittenIntoAndStayDevices) {
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    if (mknod(at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod(at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "this file system takes no device nodes: " << std::strerror(errno);
    EXPECT_EQ(FileWriter::writeWhole(at("null"), "gone"), 0);
    EXPECT_EQ(FileWriter::writeWhole(at("full"), "no room"), ENOSPC);
    for (const char* name : {"null", "full"}) {
        struct stat st {};
        ASSERT_EQ(lstat(at(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << name << " was replaced";
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"full", "null"}));
}

// ---- failures and signals leave no temporary ------------------------------------------------

TEST_F(Folder, StreamedWritesReachTheFileOnlyAtCommit) {
    writeFile(at("out.txt"), "old");
    FileWriter writer(at("out.txt"));
    std::string block(100000, 'a');
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(writer.write(block));
    EXPECT_EQ(readFile(at("out.txt")), "old");
    EXPECT_EQ(entries().size(), 2u); // the file and its temporary
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(readFile(at("out.txt")).size(), 500000u);
    EXPECT_EQ(entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(Folder, AbortAndAnUncommittedWriterLeaveTheOldFile) {
    writeFile(at("out.txt"), "old");
    {
        FileWriter writer(at("out.txt"));
        writer.write("new");
        writer.abort();
    }
    {
        FileWriter writer(at("out.txt"));
        writer.write("new");
    } // never committed
    EXPECT_EQ(readFile(at("out.txt")), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(Folder, FullDiskKeepsTheOldFileAndSaysWhy) {
    writeFile(at("out.txt"), "old");
    // The file-size limit is lowered in a child only.
    const int error = inChild([&] {
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        FileWriter writer(at("out.txt"));
        for (int i = 0; i < 4; ++i)
            writer.write(std::string(64 * 1024, 'x'));
        writer.commit();
        return writer.error();
    });
    EXPECT_EQ(error, EFBIG); // not killed by SIGXFSZ
    EXPECT_EQ(readFile(at("out.txt")), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.txt"});
}

class Signalled : public Folder, public ::testing::WithParamInterface<int> {};

TEST_P(Signalled, DuringAWriteLeavesNoTemporary) {
    const int signal = GetParam();
    writeFile(at("out.txt"), "old");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default where it is ignored; a handler the writer put there (an earlier
        // test of this process) stays.
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_IGN)
            std::signal(signal, SIG_DFL);
        FileWriter writer(at("out.txt"));
        writer.write(std::string(300000, 'x')); // on disk, in the temporary
        (void)!write(ready[1], "r", 1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_EQ(entries().size(), 2u) << "the temporary exists while writing";
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "the signal takes its course after the cleaning";
    EXPECT_EQ(readFile(at("out.txt")), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.txt"});
}

INSTANTIATE_TEST_SUITE_P(FileWriter, Signalled, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGINT    ? "SIGINT"
                                                : info.param == SIGTERM ? "SIGTERM"
                                                                        : "SIGHUP");
                         });

} // namespace
