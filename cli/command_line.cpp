// SPDX-License-Identifier: Apache-2.0
// Definition and checking of barscan's options with CLI11: the one mapping of
// the command line onto the reading options. Numbers and flags are bound to
// the options directly; lists (symbologies, directions, rectangle,
// format) are parsed after CLI11 so that their messages can name the problem.
#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <thread>

#include "names.h"
#include "scan_rect.h"

#include <barcode/barcode_version.h>

namespace barscan {
namespace {

constexpr int32_t kMax16 = 65535;

// What barscan reads beyond the reader class's set: UPC-A as UPCA, and Code 93
// and DataBar, which only the grey-level reader reads. --engine-defaults
// leaves them out.
const barcode::Symbology kAddedSymbologies[] = {barcode::Symbology::UPCA, barcode::Symbology::Code93,
                                                barcode::Symbology::DataBar, barcode::Symbology::DataBarLimited,
                                                barcode::Symbology::DataBarExpanded};

const char* const kFooter =
    "Symbologies (--symbologies):\n"
    "%SYMBOLOGIES%"
    "\n"
    "Output:\n"
    "  text  one line per barcode, TYPE:TEXT; with FILE:PAGE: in front when more\n"
    "        than one file, or a file of several pages, is scanned. Control\n"
    "        characters in texts and names, the backslash, and the bytes of a\n"
    "        name that are not UTF-8 are written as \\xHH.\n"
    "  json  JSON Lines, one object per line: a barcode is {\"file\", \"page\",\n"
    "        \"type\", \"text\", \"rectangle\": {\"x\", \"y\", \"width\", \"height\"},\n"
    "        \"direction\", \"identifier\", [\"gs1\",] \"bytes\"[, \"addon\"]} (\"addon\":\n"
    "        the digits of an EAN-2 or EAN-5 add-on, when the symbol has one;\n"
    "        its text then ends with them); a file without a barcode gives\n"
    "        {\"file\", \"pages\", \"barcodes\": 0}, after the records of its pages;\n"
    "        in a file of several pages, each page read without a barcode gives\n"
    "        {\"file\", \"page\", \"barcodes\": 0}; a file or page that cannot be\n"
    "        read gives {\"file\", [\"page\",] \"error\"}. A file name that is not\n"
    "        UTF-8 has U+FFFD in \"file\" for its other bytes, and \"file_bytes\",\n"
    "        the name's bytes in base64, after it. Every record ends with\n"
    "        \"version\": 1, the version of this layout; later versions only ever\n"
    "        add keys. The JSON schema of the records is installed as\n"
    "        share/barscan/barscan-records.schema.json.\n"
    "  csv   header file,page,type,text,x,y,width,height,direction,identifier,\n"
    "        gs1,bytes, then one row per barcode (gs1 empty when there is none);\n"
    "        file names are escaped as in text.\n"
    "  raw   the texts alone, one per line (--raw), written as in text: a text\n"
    "        never spans two lines.\n"
    "  bytes the bytes of each barcode alone, exactly as decoded, with nothing\n"
    "        between or after them (for one barcode, redirect to a file).\n"
    "  identifier is the AIM symbology identifier (]A0 Code 39, ]A4 when full\n"
    "  ASCII was converted, ]C0 Code 128, ]C1 GS1-128, ]E0 EAN-13, UPC-A and\n"
    "  UPC-E, ]E4 EAN-8, ]E3 with an add-on, ]I0 and ]S0 2 of 5, ]F0 Codabar;\n"
    "  empty for patch codes). gs1 is the GS1 human-readable form, e.g.\n"
    "  (01)09501101530003(10)AB12, of a GS1-128 with a well-formed element\n"
    "  string and of an EAN/UPC symbol with its check digit. bytes is base64.\n"
    "  Texts are written as UTF-8 (decoded bytes are taken as ISO 8859-1). Results\n"
    "  come in input order, whatever --jobs is. Rectangles are in the pixels of\n"
    "  the page: origin at its top-left corner, x to the right, y downwards; the\n"
    "  same holds for --rect. Directions: left-to-right, right-to-left,\n"
    "  top-to-bottom, bottom-to-top (the way the bars were read).\n"
    "\n"
    "Defaults:\n"
    "  barscan reads every barcode of every page (--multiple-read), with the\n"
    "  grey-level reader too (--try-harder), keeps the check digits of EAN and UPC\n"
    "  (--check-digit), reports UPC-A as UPCA (upca in --symbologies), reads\n"
    "  Code 93 (code93 in --symbologies, by the grey-level reader), gives UPC-E in\n"
    "  its 8-digit form (--no-upce-expand) and full-ASCII Code 39 in plain ASCII\n"
    "  (--full-ascii), gives Codabar start and stop letters as printed, A to D\n"
    "  (--codabar-as-printed), and reads EAN-2/EAN-5 add-ons (--addon read), as\n"
    "  other barcode scanners print them. Code 93 shift pairs are always\n"
    "  converted: they are characters of their own, never data.\n"
    "  --engine-defaults goes back to the reader class's own values for these\n"
    "  eight; options given after it change them again, options before it are\n"
    "  overridden. PDF files (when built with poppler) are rendered in grey at\n"
    "  --pdf-dpi, each page scanned and numbered like a page of a TIFF file.\n"
    "\n"
    "Exit status:\n"
    "  0  every file held at least one barcode\n"
    "  4  some file held no barcode\n"
    "  1  some file or page could not be read (reported on standard error;\n"
    "     the other files are still scanned)\n"
    "  2  bad arguments; nothing was scanned\n";

std::string Footer() {
    std::string footer = kFooter;
    const std::string key = "%SYMBOLOGIES%";
    footer.replace(footer.find(key), key.size(), SymbologyHelp());
    return footer;
}

constexpr int32_t kMinPdfDpi = 20;
constexpr int32_t kMaxPdfDpi = 2400;

int Refuse(const std::string& message) {
    std::cerr << "barscan: " << message << "\nRun 'barscan --help' for the options.\n";
    return kExitUsage;
}

// An on/off flag, its default at the end of its description.
CLI::Option* Flag(CLI::App& app, const std::string& names, bool& value, const std::string& what) {
    return app.add_flag(names, value, what + (value ? " [default: on]" : " [default: off]"));
}

// Shows a flag by its names alone: CLI11 writes the value a negated name
// sets after it (--no-try-harder{false}), which reads as the flag's default.
class HelpFormatter : public CLI::Formatter {
  public:
    std::string make_option_name(const CLI::Option* opt, bool positional) const override {
        if (positional || opt->get_items_expected() != 0) return CLI::Formatter::make_option_name(opt, positional);
        std::string names;
        for (const std::string& name : opt->get_snames()) names += (names.empty() ? "-" : ",-") + name;
        for (const std::string& name : opt->get_lnames()) names += (names.empty() ? "--" : ",--") + name;
        return names;
    }
};

}  // namespace

barcode::Options BarscanDefaults(const barcode::Options& engine) {
    barcode::Options options = engine;
    options.multiple = true;
    options.try_harder = true;
    options.show_check_digit = true;
    for (barcode::Symbology s : kAddedSymbologies) options.symbologies.insert(s);
    options.upce_as_ean13 = false;
    options.code39_full_ascii = true;
    options.codabar_as_printed = true;
    options.addon = barcode::AddonMode::Read;
    return options;
}

int ParseCommandLine(int argc, char** argv, const barcode::Options& engine, Settings& settings) {
    barcode::Options& o = settings.options;
    o = BarscanDefaults(engine);

    CLI::App app("Finds and decodes one-dimensional barcodes in image files and prints what it found.",
                 "barscan");
    bool version = false;
    app.add_flag("--version", version, "Print the version and exit");
    app.footer(Footer());
    app.formatter(std::make_shared<HelpFormatter>());
    app.get_formatter()->column_width(34);

    app.add_option("inputs", settings.inputs,
                   "Image files (every page of a multi-page TIFF or a PDF), folders (walked recursively for files "
                   "that match --include), or - for one image on standard input; a file named again, reached "
                   "through a link or found again under an overlapping folder is read once, where it first came");
    app.add_option("--files-from", settings.filesFrom, "Also scan the files and folders named in FILE, one per line "
                                                       "(- = standard input)")
        ->type_name("FILE");
    settings.include = {"*.tif", "*.tiff", "*.png", "*.jpg", "*.jpeg", "*.gif", "*.bmp",
                        "*.pbm", "*.pgm", "*.ppm", "*.pnm", "*.webp", "*.pdf"};
    app.add_option("--include", settings.include,
                   "Name patterns of the files scanned in folders (comma-separated shell wildcards, any case)")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->type_name("GLOBS")
        ->capture_default_str();

    const std::string reading = "Reading";
    std::string symbologies = SymbologyList(o.symbologies);
    CLI::Option* symbologiesOption = app.add_option("-s,--symbologies", symbologies,
                   "Symbologies to read: a list of names, all, or changes like +upca,-codabar")
        ->type_name("LIST")
        ->capture_default_str()
        ->group(reading);
    std::string directions = DirectionList(o.directions);
    app.add_option("--directions", directions,
                   "Scan directions: lr (left-to-right), rl, tb (top-to-bottom), bt, rows, columns, all, or a "
                   "mask of 1, 4 (rows) and 2, 8 (columns)")
        ->type_name("LIST")
        ->capture_default_str()
        ->group(reading);
    app.add_option("--line-jump", o.line_jump, "Read every N-th line (1 = every line)")
        ->check(CLI::Range(1, kMax16))
        ->capture_default_str()
        ->group(reading);
    app.add_option("--page", o.page, "Scan only page N of each file (0 = every page)")
        ->check(CLI::Range(0, kMax16))
        ->capture_default_str()
        ->group(reading);
    app.add_option("--skew-tolerance", o.skew_tolerance, "Slanted lines read beside each line, for tilted barcodes")
        ->check(CLI::Range(0, 5))
        ->capture_default_str()
        ->group(reading);
    app.add_option("--min-length", o.min_length, "Shortest text accepted")
        ->check(CLI::Range(0, kMax16))
        ->capture_default_str()
        ->group(reading);
    app.add_option("--max-length", o.max_length, "Longest text accepted")
        ->check(CLI::Range(0, kMax16))
        ->capture_default_str()
        ->group(reading);
    app.add_option("--min-occurrence", o.min_occurrence,
                   "Least reads of a text for it to be taken when nothing was confirmed")
        ->check(CLI::Range(1, kMax16))
        ->capture_default_str()
        ->group(reading);
    app.add_option("--pref-occurrence", o.pref_occurrence, "Reads that confirm a result")
        ->check(CLI::Range(1, kMax16))
        ->capture_default_str()
        ->group(reading);
    app.add_option("--quiet-zone", o.quiet_zone, "Quiet zone in pixels (0 = a tenth of the resolution in dpi)")
        ->check(CLI::Range(0, kMax16))
        ->capture_default_str()
        ->group(reading);
    app.add_option("--color-threshold", o.color_threshold, "Grey level from 0 to 255 below which a pixel is black")
        ->check(CLI::Range(0, 255))
        ->capture_default_str()
        ->group(reading);
    app.add_option("--noise-reduction", o.noise_reduction, "Remove black specks shorter than N pixels along the bars; works when --directions is only rows or only columns (0 = off)")
        ->check(CLI::Range(0, kMax16))
        ->capture_default_str()
        ->group(reading);
    std::string rect;
    app.add_option("--rect", rect,
                   "Read only inside this rectangle of each page: X,Y,W,H in pixels or X%,Y%,W%,H% of the page "
                   "(origin top-left, y downwards)")
        ->type_name("X,Y,W,H")
        ->group(reading);

    CLI::Option* multipleReadOption =
        Flag(app, "--multiple-read,!--no-multiple-read", o.multiple,
             "Read every barcode of every page (else stop at the first page and line with a result)")
            ->group(reading);
    CLI::Option* tryHarderOption =
        Flag(app, "--try-harder,!--no-try-harder", o.try_harder,
             "Also read the page with the grey-level reader, merge its results (its text wins) and drop "
             "fragments and unconfirmed short reads; --no-try-harder gives the engine's results as they are, "
             "false reads included")
            ->group(reading);
    Flag(app, "--despeckle,!--no-despeckle", o.despeckle, "With --noise-reduction, also fill short white gaps")
        ->group(reading);
    CLI::Option* checkDigitOption =
        Flag(app, "--check-digit,!--no-check-digit", o.show_check_digit,
             "Keep the check digit of EAN-13, UPC-A and UPC-E texts")
            ->group(reading);
    Flag(app, "--code39-start-stop,!--no-code39-start-stop", o.code39_need_start_stop,
         "Code 39 must begin and end with its start/stop character")
        ->group(reading);
    Flag(app, "--oversampling,!--no-oversampling", o.oversampling, "Sample three rows for every horizontal line")
        ->group(reading);
    CLI::Option* upceExpandOption =
        Flag(app, "--upce-expand,!--no-upce-expand", o.upce_as_ean13,
             "Print UPC-E texts in their expanded UPC-A form (else the 8-digit form)")
            ->group(reading);
    Flag(app, "--duplicates,!--no-duplicates", o.allow_duplicates, "Report equal texts at different places separately")
        ->group(reading);
    CLI::Option* fullAsciiOption =
        Flag(app, "--full-ascii,!--no-full-ascii", o.code39_full_ascii,
             "Convert Code 39 texts from the full-ASCII form ($M, +A, ...) to plain ASCII; a text not in "
             "that form stays as read (Code 93 texts are always converted)")
            ->group(reading);
    CLI::Option* codabarOption =
        Flag(app, "--codabar-as-printed,!--no-codabar-as-printed", o.codabar_as_printed,
             "Give Codabar start and stop characters as printed, A to D (A123456B); else as the engine "
             "writes them (a123456n)")
            ->group(reading);
    std::string addon = "read";
    CLI::Option* addonOption =
        app.add_option("--addon", addon,
                       "EAN-2 and EAN-5 add-ons of EAN and UPC symbols: ignore, read (their digits appended to "
                       "the text) or require (only EAN and UPC symbols with one are reported)")
            ->check(CLI::IsMember({"ignore", "read", "require"}))
            ->type_name("MODE")
            ->capture_default_str()
            ->group(reading);
    std::string msiCheck = "any";
    app.add_option("--msi-check", msiCheck,
                   "Check digits MSI symbols end in, verified and removed: mod10, mod10mod10, mod11 (weights 2 "
                   "to 7), mod11mod10, or any (the first of these four that fits)")
        ->check(CLI::IsMember({"any", "mod10", "mod10mod10", "mod11", "mod11mod10"}))
        ->type_name("KIND")
        ->capture_default_str()
        ->group(reading);
    CLI::Option* engineDefaultsOption =
        app.add_flag("--engine-defaults",
                     "Start from the reader class's own defaults: --no-multiple-read, --no-try-harder, "
                     "--no-check-digit, -s -upca,-code93,-databar,-databar_limited,-databar_expanded (UPC-A reported as "
                     "EAN-13, no "
                     "Code 93 or DataBar), --upce-expand, "
                     "--no-full-ascii, --no-codabar-as-printed, --addon ignore; any of these options given after it "
                     "still applies; like the "
                     "reader class, it reports the engine's results unchecked, false reads included")
            ->group(reading);
    app.add_option("--max-pixels", o.max_pixels, "Refuse a page of more pixels than N (0 = no limit)")
        ->check(CLI::Range(int64_t{0}, std::numeric_limits<int64_t>::max()))
        ->type_name("N")
        ->capture_default_str()
        ->group(reading);
    app.add_option("--max-file-bytes", o.max_file_bytes,
                   "Refuse an input file (or standard input) of more bytes than N (0 = no limit); "
                   "only regular files are read by name")
        ->check(CLI::Range(int64_t{0}, std::numeric_limits<int64_t>::max()))
        ->type_name("N")
        ->capture_default_str()
        ->group(reading);
    app.add_option("--pdf-page-seconds", o.pdf_page_seconds,
                   "Stop rendering a PDF page after N seconds, an error of that page (0 = no limit)")
        ->check(CLI::Range(0, 86400))
        ->type_name("N")
        ->capture_default_str()
        ->group(reading);
    app.add_option("--pdf-dpi", o.pdf_dpi, "Resolution PDF pages are rendered at, in dots per inch")
        ->check(CLI::Range(kMinPdfDpi, kMaxPdfDpi))
        ->type_name("N")
        ->capture_default_str()
        ->group(reading);
    app.add_option("--log", settings.logFile, "Append a trace of every read to FILE (scans one file at a time)")
        ->type_name("FILE")
        ->group(reading);

    const std::string output = "Output and batch";
    std::string format = "text";
    CLI::Option* formatOption = app.add_option("-f,--format", format, "Output format: text, json, csv, raw or bytes")
                                    ->type_name("FORMAT")
                                    ->capture_default_str()
                                    ->group(output);
    CLI::Option* rawOption =
        app.add_flag("--raw", "Same as --format raw: the texts alone, one per line")->group(output);
    const unsigned cores = std::thread::hardware_concurrency();
    settings.jobs = cores == 0 ? 1 : cores;
    // The default is this machine's core count, so the help names it rather
    // than the count of the machine that made the manual page.
    app.add_option("-j,--jobs", settings.jobs, "Files scanned in parallel")
        ->type_name("N")
        ->check(CLI::Range(1u, 1024u))
        ->default_str("the number of cores")
        ->group(output);
    app.add_flag("--summary", settings.summary,
                 "Print files, pages, barcodes, failures and elapsed time on standard error at the end")
        ->group(output);
    bool noProgress = false;
    app.add_flag("--no-progress", noProgress,
                 "Never show the progress bar (shown on a terminal when many files are scanned)")
        ->group(output);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Refuse(e.what());
    }

    if (version) {
        std::cout << "barscan " BARCODE_VERSION_STRING "\n";
        return kExitFound;
    }
    // --engine-defaults puts back the engine's value of each option it
    // covers that was not given after it.
    const std::vector<CLI::Option*>& order = app.parse_order();
    size_t engineDefaultsAt = 0;  // one past the last --engine-defaults, 0 = not given
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == engineDefaultsOption) engineDefaultsAt = i + 1;
    }
    auto givenAfter = [&](const CLI::Option* option) {
        return std::find(order.begin() + static_cast<std::ptrdiff_t>(engineDefaultsAt), order.end(), option) !=
               order.end();
    };
    auto pick = [&](const CLI::Option* option, bool& value, bool engineValue) {
        if (engineDefaultsAt > 0 && !givenAfter(option)) value = engineValue;
    };
    pick(multipleReadOption, o.multiple, engine.multiple);
    pick(tryHarderOption, o.try_harder, engine.try_harder);
    pick(checkDigitOption, o.show_check_digit, engine.show_check_digit);
    pick(upceExpandOption, o.upce_as_ean13, engine.upce_as_ean13);
    pick(fullAsciiOption, o.code39_full_ascii, engine.code39_full_ascii);
    pick(codabarOption, o.codabar_as_printed, engine.codabar_as_printed);
    if (addon == "ignore") o.addon = barcode::AddonMode::Ignore;
    if (addon == "require") o.addon = barcode::AddonMode::Require;
    if (engineDefaultsAt > 0 && !givenAfter(addonOption)) o.addon = engine.addon;
    o.msi_check = barcode::MsiCheckFromName(msiCheck).value_or(barcode::MsiCheck::Any);
    settings.progress = !noProgress;

    std::string error;
    // UPC-A, Code 93 and DataBar as the reader class has them, in the set -s starts from or ends with.
    auto engineSet = [&] {
        for (barcode::Symbology s : kAddedSymbologies) {
            if (engine.symbologies.count(s) != 0) {
                o.symbologies.insert(s);
            } else {
                o.symbologies.erase(s);
            }
        }
    };
    const bool symbologiesAfter = givenAfter(symbologiesOption);
    if (engineDefaultsAt > 0 && symbologiesAfter) engineSet();
    if (!ApplySymbologies(symbologies, o.symbologies, error)) return Refuse("--symbologies: " + error);
    if (engineDefaultsAt > 0 && !symbologiesAfter) {
        engineSet();
        if (o.symbologies.empty()) return Refuse("--symbologies: no symbology left to read with --engine-defaults");
    }
    if (!ParseDirections(directions, o.directions, error)) return Refuse("--directions: " + error);
    if (o.min_length > o.max_length) return Refuse("--min-length is greater than --max-length");
    if (!rect.empty() || app.count("--rect") > 0) {
        if (!ParseScanRect(rect, o, error)) return Refuse("--rect '" + rect + "': " + error);
    }
    if (format == "text") {
        settings.format = OutputFormat::Text;
    } else if (format == "json") {
        settings.format = OutputFormat::Json;
    } else if (format == "csv") {
        settings.format = OutputFormat::Csv;
    } else if (format == "raw") {
        settings.format = OutputFormat::Raw;
    } else if (format == "bytes") {
        settings.format = OutputFormat::Bytes;
    } else {
        return Refuse("--format: unknown format '" + format + "' (known: text, json, csv, raw, bytes)");
    }
    if (rawOption->count() > 0) {
        if (formatOption->count() > 0 && settings.format != OutputFormat::Raw) {
            return Refuse("--raw and --format " + format + " ask for different formats");
        }
        settings.format = OutputFormat::Raw;
    }

    size_t fromStdin = 0;
    for (const std::string& input : settings.inputs) fromStdin += input == "-";
    if (settings.filesFrom == "-") ++fromStdin;
    if (fromStdin > 1) return Refuse("standard input can be read only once (- and --files-from -)");
    if (settings.inputs.empty() && app.count("--files-from") == 0) {
        return Refuse("nothing to scan: give image files, folders, - or --files-from");
    }
    if (app.count("--files-from") > 0 && settings.filesFrom.empty()) return Refuse("--files-from: empty name");
    if (app.count("--log") > 0) {
        if (settings.logFile.empty()) return Refuse("--log: empty name");
        // One trace log for all workers would mix their lines.
        settings.jobs = 1;
    }
    return -1;
}

}  // namespace barscan
