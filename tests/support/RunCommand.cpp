/*
 * Runs a shell command line through popen: standard input comes from a temp file holding `input`,
 * standard error goes to another temp file, and standard output is read from the pipe. Each call
 * uses its own mkdtemp folder, which is removed at the end.
 */
#include "RunCommand.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "Sandbox.h"

namespace tessaly::test {

CommandOutcome RunCommand(const std::string& program, const std::string& shellArgs,
                          const std::string& input) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tessaly-run-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    const std::string dir = buf.data();
    const std::string in = dir + "/stdin", err = dir + "/stderr";
    WriteFile(in, input);

    // program and shellArgs are not quoted, so the shell parses them as typed.
    const std::string cmd = program + " " + shellArgs + " <" + in + " 2>" + err;
    CommandOutcome r;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> chunk{};
        for (std::size_t n; (n = fread(chunk.data(), 1, chunk.size(), p)) > 0;)
            r.out.append(chunk.data(), n);
        const int status = pclose(p);
        // A program ended by a signal gives -1. When popen fails, the outcome keeps its defaults:
        // exit code -1 and empty output.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = ReadFile(err);
    }
    std::filesystem::remove_all(dir);
    return r;
}

} // namespace tessaly::test
