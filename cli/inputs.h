// SPDX-License-Identifier: Apache-2.0
// The list of things to scan, in the order given: files (each once), the
// files found under folders (walked recursively, filtered by name, sorted),
// standard input, and problems found on the way, each reported in its place.
#ifndef BARSCAN_INPUTS_H
#define BARSCAN_INPUTS_H

#include <string>
#include <vector>

namespace barscan {

struct Input {
    enum class Kind {
        File,         // an image file to scan
        Stdin,        // the image on standard input
        Unreadable,   // a path that cannot be scanned; problem says why
        EmptyFolder,  // a folder without a file that matches the name filter
    };
    Kind kind = Kind::File;
    std::string name;
    std::string problem;
};

// Expands the arguments: "-" is standard input, a folder gives the regular
// files below it whose names match one of the patterns (shell wildcards,
// any case), sorted by path; symbolic links to folders are not followed, and
// a link with a matching name that is dangling or loops is an unreadable
// input of its own.
// Any other argument is a file, scanned whatever its name. Each file is
// listed once, where it first came: named again, reached through a link or
// found again under an overlapping folder, it is not listed a second time.
std::vector<Input> ExpandInputs(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& patterns);

// Keeps standard input once: the first "-" stays and later ones are
// dropped, since the image can be read only once; when standard input held
// the list of --files-from (listFromStdin), "-" is unreadable instead.
void TakeStandardInputOnce(std::vector<Input>& inputs, bool listFromStdin);

// Reads names one per line from the file from ("-" = standard input);
// empty lines are skipped and a carriage return before the line end is
// dropped. Returns false with the reason when the list cannot be read.
bool ReadNameList(const std::string& from, std::vector<std::string>& names, std::string& error);

}  // namespace barscan

#endif  // BARSCAN_INPUTS_H
