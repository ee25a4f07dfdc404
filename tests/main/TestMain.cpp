// The main of a layer's test program: `<layer>_tests tst_name [QtTest options]`
// runs that file's test class, as its own program `<layer>_tst_name` did.

// Only the registry: QtTest itself is what the test files bring.
#include "TestRegistry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, DravoTestMain::Entry>& Tests()
{
    // Filled during static initialisation, in no order of the files.
    static std::map<std::string, DravoTestMain::Entry> tests;
    return tests;
}

std::string BaseName(const char* path)
{
    std::string name(path);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool DravoTestMain::Register(const char* file, Entry entry)
{
    const bool fresh = Tests().emplace(BaseName(file), entry).second;
    if (!fresh)
        std::fprintf(stderr, "two test files named %s in one program\n", BaseName(file).c_str());
    return fresh;
}

int main(int argc, char* argv[])
{
    const std::string self = argc > 0 ? argv[0] : "tests";
    const auto found = argc > 1 ? Tests().find(argv[1]) : Tests().end();
    if (found == Tests().end()) {
        const bool list = argc > 1 && std::strcmp(argv[1], "--list") == 0;
        if (!list)
            std::fprintf(stderr, "usage: %s TEST [QtTest options]; %s: %s\n", self.c_str(),
                         argc > 1 ? "no such test" : "which test", argc > 1 ? argv[1] : "?");
        for (const auto& t : Tests())
            std::fprintf(list ? stdout : stderr, "%s\n", t.first.c_str());
        return list ? 0 : 2;
    }
    // argv[0] becomes the name the test had as a program of its own
    // (bin/cli_tst_cli_store beside bin/cli_tests): the application's
    // name, which settings and captions take, stays what it was.
    std::string program = self;
    const auto slash = program.find_last_of('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::string suffix = "tests";
    if (program.size() >= base + suffix.size() &&
        program.compare(program.size() - suffix.size(), suffix.size(), suffix) == 0)
        program.replace(program.size() - suffix.size(), suffix.size(), found->first);
    else
        program += "_" + found->first;
    std::vector<char*> args;
    args.push_back(program.data());
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return found->second(int(args.size()) - 1, args.data());
}
