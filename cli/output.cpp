// SPDX-License-Identifier: Apache-2.0
// Output formats. Texts are the UTF-8 form of the decoded ISO 8859-1 bytes; the
// line-based text and raw formats escape control characters so that one
// barcode is always one line, JSON and CSV carry the exact text (CSV
// escapes the control characters and non-UTF-8 bytes of file names, JSON
// adds such a name's bytes in base64) and its bytes in base64, and the
// bytes format the bytes alone.
#include "output.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "base64.h"
#include "text_escape.h"

namespace barscan {
namespace {

using nlohmann::ordered_json;

class TextWriter : public OutputWriter {
public:
    TextWriter(const Settings& settings, bool manyInputs, std::ostream& out)
        : settings_(settings), manyInputs_(manyInputs), out_(out) {}

    void Write(const ScanResult& result) override {
        const bool manyPages = settings_.options.page == 0 && result.pagesInFile > 1;
        const std::string name = EscapeControls(result.input.name);
        for (const barcode::Result& b : result.barcodes) {
            if (manyInputs_ || manyPages) out_ << name << ':' << b.page << ':';
            out_ << b.type << ':' << EscapeControls(b.text) << '\n';
        }
    }

private:
    // Held by reference, so the Settings given to Make must outlive the writer.
    const Settings& settings_;
    bool manyInputs_;
    std::ostream& out_;
};

// The texts alone, one per line, for shell pipelines.
class RawWriter : public OutputWriter {
public:
    explicit RawWriter(std::ostream& out) : out_(out) {}

    void Write(const ScanResult& result) override {
        for (const barcode::Result& b : result.barcodes) out_ << EscapeControls(b.text) << '\n';
    }

private:
    std::ostream& out_;
};

// Each symbol's bytes exactly, nothing between them or after them: the
// output of one symbol is its content byte for byte (several symbols follow
// each other; JSON and CSV keep them apart, in base64).
class BytesWriter : public OutputWriter {
public:
    explicit BytesWriter(std::ostream& out) : out_(out) {}

    void Write(const ScanResult& result) override {
        for (const barcode::Result& b : result.barcodes) out_.write(b.raw.data(), static_cast<std::streamsize>(b.raw.size()));
    }

private:
    std::ostream& out_;
};

class JsonWriter : public OutputWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    void Write(const ScanResult& result) override {
        // Barcodes, problems and, in a file of several pages, the pages read
        // without a barcode, in page order; a page's problem before its
        // barcodes, a problem of the whole file first.
        std::vector<Problem> problems = result.problems;
        std::stable_sort(problems.begin(), problems.end(),
                         [](const Problem& x, const Problem& y) { return x.page < y.page; });
        const std::vector<int32_t> none;
        const std::vector<int32_t>& empty = result.pagesInFile > 1 ? result.pagesWithout : none;
        size_t b = 0, p = 0, e = 0;
        constexpr int32_t kEnd = INT32_MAX;
        while (b < result.barcodes.size() || p < problems.size() || e < empty.size()) {
            const int32_t problemPage = p < problems.size() ? problems[p].page : kEnd;
            const int32_t barcodePage = b < result.barcodes.size() ? result.barcodes[b].page : kEnd;
            const int32_t emptyPage = e < empty.size() ? empty[e] : kEnd;
            if (problemPage <= barcodePage && problemPage <= emptyPage) {
                WriteProblem(result, problems[p++]);
            } else if (barcodePage <= emptyPage) {
                WriteBarcode(result, result.barcodes[b++]);
            } else {
                ordered_json line = Record(result);
                line["page"] = empty[e++];
                line["barcodes"] = 0;
                Emit(line);
            }
        }
        if (result.barcodes.empty() && (result.pages > 0 || problems.empty())) {
            ordered_json line = Record(result);
            line["pages"] = result.pages;
            line["barcodes"] = 0;
            Emit(line);
        }
    }

private:
    // The record's first key, the file name: bytes that are not UTF-8 become
    // U+FFFD in "file", and "file_bytes" then keeps the name exactly.
    static ordered_json Record(const ScanResult& result) {
        ordered_json line;
        line["file"] = result.input.name;
        if (!IsUtf8(result.input.name)) line["file_bytes"] = Base64(result.input.name);
        return line;
    }

    void WriteBarcode(const ScanResult& result, const barcode::Result& b) {
        ordered_json line = Record(result);
        line["page"] = b.page;
        line["type"] = b.type;
        line["text"] = b.text;
        line["rectangle"] = {{"x", b.rect.x}, {"y", b.rect.y}, {"width", b.rect.width}, {"height", b.rect.height}};
        line["direction"] = barcode::DirectionName(b.direction);
        line["identifier"] = b.identifier;
        if (!b.gs1.empty()) line["gs1"] = b.gs1;
        if (b.msi_check != barcode::MsiCheck::Any) line["msi_check"] = barcode::MsiCheckName(b.msi_check);
        line["bytes"] = Base64(b.raw);
        if (!b.addon.empty()) line["addon"] = b.addon;
        Emit(line);
    }

    void WriteProblem(const ScanResult& result, const Problem& problem) {
        ordered_json line = Record(result);
        if (problem.page > 0) line["page"] = problem.page;
        line["error"] = problem.reason;
        Emit(line);
    }

    // The version of the records' layout, the last key of each: later
    // versions only add keys (cli/barscan-records.schema.json).
    static constexpr int kRecordVersion = 1;

    void Emit(ordered_json& line) {
        line["version"] = kRecordVersion;
        // File names need not be UTF-8: bytes that are not become U+FFFD (see Record).
        out_ << line.dump(-1, ' ', false, ordered_json::error_handler_t::replace) << '\n';
    }

    std::ostream& out_;
};

class CsvWriter : public OutputWriter {
public:
    explicit CsvWriter(std::ostream& out) : out_(out) {
        out_ << "file,page,type,text,x,y,width,height,direction,identifier,gs1,bytes\n";
    }

    void Write(const ScanResult& result) override {
        for (const barcode::Result& b : result.barcodes) {
            out_ << Field(EscapeControls(result.input.name)) << ',' << b.page << ',' << Field(b.type) << ','
                 << Field(b.text) << ',' << b.rect.x << ',' << b.rect.y << ',' << b.rect.width
                 << ',' << b.rect.height << ',' << barcode::DirectionName(b.direction) << ',' << b.identifier << ','
                 << Field(b.gs1) << ',' << Base64(b.raw) << '\n';
        }
    }

private:
    // Quoted when it holds a separator, a quote or a line break; quotes doubled.
    static std::string Field(const std::string& value) {
        // For example, a"b,c becomes "a""b,c". A line break in a barcode text is kept inside the
        // quotes, so one record can span several lines.
        if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
        std::string quoted = "\"";
        for (char c : value) {
            if (c == '"') quoted += '"';
            quoted += c;
        }
        return quoted + '"';
    }

    std::ostream& out_;
};

}  // namespace

std::unique_ptr<OutputWriter> OutputWriter::Make(const Settings& settings, bool manyInputs, std::ostream& out) {
    switch (settings.format) {
        case OutputFormat::Json:
            return std::make_unique<JsonWriter>(out);
        case OutputFormat::Csv:
            return std::make_unique<CsvWriter>(out);
        case OutputFormat::Raw:
            return std::make_unique<RawWriter>(out);
        case OutputFormat::Bytes:
            return std::make_unique<BytesWriter>(out);
        case OutputFormat::Text:
            break;
    }
    return std::make_unique<TextWriter>(settings, manyInputs, out);
}

void ReportProblems(const ScanResult& result, std::ostream& err) {
    const std::string name = EscapeControls(result.input.name);
    if (result.input.kind == Input::Kind::EmptyFolder) {
        err << "barscan: " << name << ": " << result.input.problem << '\n';
        return;
    }
    for (const Problem& p : result.problems) {
        err << "barscan: " << name << ": ";
        if (p.page > 0) err << "page " << p.page << ": ";
        err << EscapeControls(p.reason) << '\n';
    }
    for (const Problem& w : result.warnings)
        err << "barscan: warning: " << name << ": page " << w.page << ": " << EscapeControls(w.reason) << '\n';
}

}  // namespace barscan
