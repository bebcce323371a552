// crowdproxy: plays the renderer's plug-in for crowd render proxies, without Maya or a renderer.
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include <mayaascii/MayaAsciiReader.h>

#include "cli/CommandLine.h"
#include "commands/InspectCommand.h"
#include "system/Platform.h"
#include "commands/SceneCommand.h"
#include "translate/Translate.h"

#ifndef CROWDPROXY_VERSION
#define CROWDPROXY_VERSION "0.0.0"
#endif

namespace {

int run(int argc, char** argv) {
    using namespace crowdproxy;
    setBinaryStandardStreams();
    ParsedCommandLine parsed;
    std::string error;
    if (!parseCommandLine(commandLineArguments(argc, argv), parsed, error)) {
        std::cerr << "crowdproxy: " << error << "\n";
        if (argc < 2) {
            std::cerr << helpText(Command::MainHelp);
        } else {
            std::cerr << "Run 'crowdproxy --help' or 'crowdproxy COMMAND --help' for usage.\n";
        }
        return kExitUsage;
    }
    switch (parsed.command) {
        case Command::MainHelp:
        case Command::TranslateHelp:
        case Command::InspectHelp:
        case Command::SceneHelp:
            std::cout << helpText(parsed.command);
            return kExitOk;
        case Command::Version:
            std::cout << "crowdproxy " << CROWDPROXY_VERSION << "\n";
            return kExitOk;
        case Command::Inspect:
            return runInspect(parsed.inspect);
        case Command::Scene:
            return runScene(parsed.scene);
        case Command::Translate:
            return runTranslate(parsed.translate);
    }
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    // Whatever still escapes is reported, never a crash.
    try {
        crowdproxy::tuneHeap();
        errno = 0;
        int status = run(argc, argv);
        std::cout.flush();
        if (!std::cout) {
            // A report that did not reach its reader is no success (a full disk, a closed pipe).
            const int code = errno;
            std::cerr << "crowdproxy: cannot write the report to standard output: "
                      << (code ? std::strerror(code) : "write error") << "\n";
            return crowdproxy::kExitOutputError;
        }
        return status;
    } catch (const std::bad_alloc&) {
        const std::string reading = mayaascii::fileBeingRead();
        std::cerr << "crowdproxy: out of memory"
                  << (reading.empty() ? std::string() : " while reading " + reading) << "\n";
    } catch (const std::exception& e) {
        std::cerr << "crowdproxy: " << e.what() << "\n";
    }
    return crowdproxy::kExitInputError;
}
