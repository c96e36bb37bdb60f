// SPDX-License-Identifier: Apache-2.0
// Expansion of the command-line inputs: folders walked recursively with a
// name filter, each file kept once, and name lists read from a file or
// standard input.
#include "inputs.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <utility>

namespace barscan {
namespace {

namespace fs = std::filesystem;

bool Matches(const std::string& fileName, const std::vector<std::string>& patterns) {
    for (const std::string& p : patterns) {
        if (fnmatch(p.c_str(), fileName.c_str(), FNM_CASEFOLD) == 0) return true;
    }
    return false;
}

std::string LinkProblem(const std::error_code& error) {
    if (error.value() == ENOENT) return "dangling symbolic link";
    if (error.value() == ELOOP) return "symbolic link loop";
    return "symbolic link: " + error.message();
}

void Walk(const fs::path& folder, const std::vector<std::string>& patterns, std::vector<Input>& found) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    const fs::directory_iterator end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        std::error_code linkError;
        if (fs::is_directory(it->symlink_status(linkError))) {
            Walk(path, patterns, found);
            continue;
        }
        if (!Matches(path.filename().string(), patterns)) continue;
        std::error_code statError;
        const fs::file_status status = it->status(statError);
        if (fs::is_regular_file(status)) {
            found.push_back({Input::Kind::File, path.string(), {}});
        } else if (statError && fs::is_symlink(it->symlink_status(linkError))) {
            // A link named like an image that leads nowhere is reported, not skipped.
            found.push_back({Input::Kind::Unreadable, path.string(), LinkProblem(statError)});
        }
    }
    if (ec) found.push_back({Input::Kind::Unreadable, folder.string(), ec.message()});
}

Input ExpandOne(const std::string& argument) {
    if (argument == "-") return {Input::Kind::Stdin, "-", {}};
    std::error_code ec;
    const fs::file_status status = fs::status(argument, ec);
    if (ec || !fs::exists(status)) {
        return {Input::Kind::Unreadable, argument, ec ? ec.message() : std::strerror(ENOENT)};
    }
    if (!fs::is_regular_file(status)) return {Input::Kind::Unreadable, argument, "not a regular file"};
    return {Input::Kind::File, argument, {}};
}

// Drops every later mention of an input: a file is the same when its device
// and inode are (named twice, through a link or found again under an
// overlapping folder), any other input when its name is. Standard input is
// TakeStandardInputOnce's.
void KeepFirstMentions(std::vector<Input>& inputs) {
    std::set<std::pair<dev_t, ino_t>> files;
    std::set<std::string> names;
    std::vector<Input> kept;
    kept.reserve(inputs.size());
    for (Input& input : inputs) {
        bool first = true;
        struct stat st {};
        if (input.kind == Input::Kind::File && stat(input.name.c_str(), &st) == 0) {
            first = files.insert({st.st_dev, st.st_ino}).second;
        } else if (input.kind != Input::Kind::Stdin) {
            first = names.insert(input.name).second;
        }
        if (first) kept.push_back(std::move(input));
    }
    inputs = std::move(kept);
}

}  // namespace

std::vector<Input> ExpandInputs(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& patterns) {
    std::vector<Input> inputs;
    for (const std::string& argument : arguments) {
        std::error_code ec;
        if (argument != "-" && fs::is_directory(argument, ec)) {
            std::vector<Input> found;
            Walk(argument, patterns, found);
            std::stable_sort(found.begin(), found.end(),
                             [](const Input& a, const Input& b) { return a.name < b.name; });
            if (found.empty()) found.push_back({Input::Kind::EmptyFolder, argument, "no image files found"});
            inputs.insert(inputs.end(), found.begin(), found.end());
        } else {
            inputs.push_back(ExpandOne(argument));
        }
    }
    KeepFirstMentions(inputs);
    return inputs;
}

void TakeStandardInputOnce(std::vector<Input>& inputs, bool listFromStdin) {
    bool seen = false;
    std::vector<Input> kept;
    kept.reserve(inputs.size());
    for (Input& input : inputs) {
        if (input.kind == Input::Kind::Stdin) {
            if (seen) continue;
            seen = true;
            if (listFromStdin) input = {Input::Kind::Unreadable, "-", "standard input held the list of --files-from"};
        }
        kept.push_back(std::move(input));
    }
    inputs = std::move(kept);
}

bool ReadNameList(const std::string& from, std::vector<std::string>& names, std::string& error) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (from != "-") {
        file.open(from, std::ios::binary);
        if (!file) {
            error = std::strerror(errno);
            return false;
        }
        in = &file;
    }
    std::string line;
    while (std::getline(*in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names.push_back(line);
    }
    if (in->bad()) {
        error = "read error";
        return false;
    }
    return true;
}

}  // namespace barscan
