#include "Record_Loop.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "API_Support.h"
#include "Address_Feed.h"
#include "Clean_Record.h"
#include "Extended_Address.h"
#include "HEX_Support.h"
#include "Line_Reader.h"
#include "Srec_Record.h"
#include "Titxt_Line.h"

namespace {

using File_Support::Input_Kind;

constexpr std::int16_t kDataRecord = 0;
constexpr std::int16_t kEndOfFileRecord = 1;

Conversion_Failure Failed_At(Failure_Kind kind, std::uint64_t line, std::error_code error = {}) {
    auto failure = Failed(kind, error);
    failure.line = line;
    return failure;
}

// A line meant as a record: its first character after spaces and tabs is a colon.
bool Meant_As_Record(std::u8string_view line) {
    const auto first = line.find_first_not_of(u8" \t");
    return first != std::u8string_view::npos && line[first] == u8':';
}

// For the formats the clean decoder does not know: no line is clean.
std::size_t Never_Clean(std::u8string_view, std::uint8_t*, Clean_Record::Fields&) { return 0; }

class Record_Loop {
public:
    Record_Loop(std::FILE* input, const Input_Kind& kind, Progress_Indicator& progress, Line_Counts& counts,
                Invalid_Records rule)
        : input_(input), kind_(kind), progress_(progress), counts_(counts), rule_(rule),
          measured_(kind.kind == Input_Kind::Kind::file), size_(static_cast<double>(kind.size)) {}

    Conversion_Failure Run(Record_Sink& sink, Event_Pump& events, std::optional<Input_Format> format);

private:
    // What one line comes to: a record handed on, a line passed over, the
    // end of the input, or a failure at it. Out of line, as only lines the
    // clean decoder leaves come here: the loop stays small enough to inline.
    enum class Step { go_on, end_of_file, failed };
    [[gnu::noinline]] Step Take_Line(std::uint64_t line, std::u8string_view text, Record_Sink& sink, Conversion_Failure& failure);
    // A line read as a record, by either reader, and the verdict on it.
    // Inline: a call with eight arguments for every record would weigh on it.
    [[gnu::always_inline]] Step Take_Record(std::uint64_t line, std::u8string_view text, Record_Verdict verdict, std::int16_t intRecType,
                     std::int32_t lngAddress, std::span<const std::uint8_t> bytData, Record_Sink& sink,
                     Conversion_Failure& failure);
    // The next line when it is a clean record: handed on and passed over in
    // the reader, its size in characters; 0 when the line reader must read it.
    std::size_t Take_Clean(Line_Reader& reader, std::uint64_t line, Record_Sink& sink, Conversion_Failure& failure,
                           Step& step);
    // The same for the usual S-record: S1, S2 or S3, clean, its checksum right.
    std::size_t Take_Clean_Srec(Line_Reader& reader, std::uint64_t line, Record_Sink& sink, Conversion_Failure& failure,
                                Step& step);
    // Every line, the clean ones taken by Clean.
    template <std::size_t (Record_Loop::*Clean)(Line_Reader&, std::uint64_t, Record_Sink&, Conversion_Failure&, Step&)>
    Conversion_Failure Lines(Line_Reader& reader, Record_Sink& sink, Event_Pump& events);
    // Read to its end: the input must not have changed, the last line counts once more.
    Conversion_Failure After_The_Last_Line(const Line_Reader& reader, std::uint64_t line, std::uint64_t characters,
                                           bool end_of_file_record);
    // Counts a line's characters and shows the share of the input's bytes
    // counted so far; false on 0 / 0 or n / 0. A stream has no size to
    // measure by and shows nothing.
    bool Count(std::uint64_t characters);
    void Note_Invalid(std::uint64_t line);
    // A line meant as a record that is none: a failure unless such lines are skipped.
    bool Note_Bad_Record(std::uint64_t line, const Record_Fault& fault, Conversion_Failure& failure);
    // Why a line meant as a record is none, its columns counted in the line as it stands.
    Record_Fault Fault_Of(std::u8string_view text) const;
    // A fault in the line taken last as it stands: its columns counted from
    // the line's start, and text past what the reader kept, when it found
    // nothing before, made past_kept.
    Record_Fault As_It_Stands(Record_Fault fault, Record_Fault::Kind past_kept) const;
    // A line meant as a record that is none, passed over or failed.
    Step Take_Fault(std::uint64_t line, const Record_Fault& fault, Conversion_Failure& failure);
    // The lines of the other formats, which carry whole addresses.
    Step Take_Srec(std::uint64_t line, std::u8string_view text, Record_Sink& sink, Conversion_Failure& failure);
    Step Take_Titxt(std::uint64_t line, std::u8string_view text, Record_Sink& sink, Conversion_Failure& failure);
    // A line read as a record that is none, or the library missing. Out of
    // line, as it is rare: a valid record does not pay for its stack guard.
    [[gnu::noinline]] Step Take_Rejected(std::uint64_t line, std::u8string_view text, Record_Verdict verdict,
                                         Conversion_Failure& failure);

    std::FILE* input_;
    const Input_Kind& kind_;
    Progress_Indicator& progress_;
    Line_Counts& counts_;
    Invalid_Records rule_;
    // What Count needs on every line, looked up once.
    const bool measured_;
    const double size_;
    std::uint64_t total_ = 0;
    bool any_record_ = false;
    Extended_Address extended_;
    const Line_Reader* reader_ = nullptr;  // what the line taken last was read from
    std::vector<std::uint8_t> bytData_;
    Input_Format format_ = Input_Format::ihex;
    Clean_Record::Decoder decode_ = Clean_Record::Decoder_For(Clean_Record::Best_Path());
    Clean_Record::Srec_Decoder decode_srec_ = Clean_Record::Srec_Decoder_For(Clean_Record::Best_Path());
    // S-records and TI-TXT: the data records so far (an S5 or S6 counts
    // them), the address TI-TXT's next byte goes to, once one was given.
    Address_Feed feed_;
    std::uint64_t data_records_ = 0;
    std::optional<std::uint64_t> next_address_;
    std::array<std::uint8_t, std::max(kSrecDataSize, kTitxtDataSize)> foreign_data_;
    std::array<std::uint8_t, Clean_Record::kBufferSize> clean_;
    // Kept from record to record: Decode sets every field it hands back.
    Clean_Record::Fields fields_;
};

std::size_t Record_Loop::Take_Clean(Line_Reader& reader, std::uint64_t line, Record_Sink& sink,
                                    Conversion_Failure& failure, Step& step) {
    Clean_Record::Fields& fields = fields_;
    const std::u8string_view window = reader.Window();
    const std::size_t size = decode_(window, clean_.data(), fields);
    if (size == 0) return 0;
    // The text stays in the buffer until the next line is read.
    const std::u8string_view text = window.substr(0, size);
    reader.Skip_Line(size);
    std::int16_t intRecType = 0;
    std::int32_t lngAddress = 0;
    const Record_Verdict verdict = Hex_Record_Verdict(fields, intRecType, lngAddress);
    step = Take_Record(line, text, verdict, intRecType, lngAddress, {fields.data, fields.count}, sink, failure);
    return size;
}

std::size_t Record_Loop::Take_Clean_Srec(Line_Reader& reader, std::uint64_t line, Record_Sink& sink,
                                         Conversion_Failure& failure, Step& step) {
    const std::u8string_view window = reader.Window();
    std::uint8_t* const bytes = clean_.data();
    unsigned sum = 0;
    const std::size_t size = decode_srec_(window, bytes, sum);
    if (size == 0) return 0;
    // Anything but a data record whose bytes sum to 0xFF with the checksum
    // is the field reader's, which says why it is no record.
    const unsigned type = static_cast<unsigned>(window[1] - u8'0');
    const unsigned address_bytes = type + 1;
    const unsigned count = bytes[0];
    if (type - 1 > 2 || (sum & 0xFF) != 0xFF || count < address_bytes + 1) return 0;
    std::uint32_t address = 0;
    for (unsigned i = 1; i <= address_bytes; ++i) address = address << 8 | bytes[i];
    const std::span<const std::uint8_t> data(bytes + 1 + address_bytes, count - address_bytes - 1);
    if (std::uint64_t{address} + data.size() > std::uint64_t{1} << 32) return 0;
    reader.Skip_Line(size);
    any_record_ = true;
    sink.Source(line, {Input_Format::srec, type, data});
    ++data_records_;
    step = feed_.Data(sink, line, address, data, failure) ? Step::go_on : Step::failed;
    return size;
}

bool Record_Loop::Count(std::uint64_t characters) {
    total_ += characters;
    if (!measured_) return true;
    if (kind_.size == 0) return false;
    // Below 2^63 hundredths, which a signed conversion takes in one step.
    const auto hundredths = static_cast<std::int64_t>(total_ * 100);
    progress_.Set_Value(static_cast<float>(static_cast<double>(hundredths) / size_));
    return true;
}

void Record_Loop::Note_Invalid(std::uint64_t line) {
    if (counts_.invalid_lines++ < Line_Counts::kNamed) counts_.first_invalid_lines.push_back(line);
}

Record_Fault Record_Loop::Fault_Of(std::u8string_view text) const {
    return As_It_Stands(Hex_Record_Fault(text), Record_Fault::Kind::text_after_record);
}

Record_Fault Record_Loop::As_It_Stands(Record_Fault fault, Record_Fault::Kind past_kept) const {
    // Only a line the line reader handed out has text after its record,
    // so its spaces cut and what lay past its kept bytes are this line's.
    if (fault.kind == Record_Fault::Kind::text_after_record || fault.kind == Record_Fault::Kind::byte_size)
        fault.column += reader_->Leading_Spaces();
    if (fault.kind == Record_Fault::Kind::none && reader_->Text_Past_Kept() != 0) {
        fault.kind = past_kept;
        fault.column = reader_->Text_Past_Kept();
    }
    return fault;
}

bool Record_Loop::Note_Bad_Record(std::uint64_t line, const Record_Fault& fault, Conversion_Failure& failure) {
    if (rule_ == Invalid_Records::fail) {
        // A record cut off by a file cut short while it was read: the change is the cause.
        if (kind_.kind == Input_Kind::Kind::file && File_Support::Kind_Of(input_).size != kind_.size) {
            failure = Failed_At(Failure_Kind::input_changed, line);
            return false;
        }
        failure = Failed_At(Failure_Kind::invalid_record, line);
        failure.fault = fault;
        return false;
    }
    if (counts_.bad_records++ < Line_Counts::kNamed) counts_.first_bad_records.push_back({line, fault});
    return true;
}

Record_Loop::Step Record_Loop::Take_Line(std::uint64_t line, std::u8string_view strLine, Record_Sink& sink,
                                                Conversion_Failure& failure) {
    // Blank lines are neither records nor counted.
    if (strLine.empty()) return Step::go_on;
    if (format_ == Input_Format::srec) return Take_Srec(line, strLine, sink, failure);
    if (format_ == Input_Format::titxt) return Take_Titxt(line, strLine, sink, failure);
    if (strLine.front() != u8':') {
        if (Meant_As_Record(strLine) && !Note_Bad_Record(line, Fault_Of(strLine), failure)) return Step::failed;
        Note_Invalid(line);
        return Step::go_on;
    }
    std::int16_t intRecType = 0;
    std::int32_t lngAddress = 0;
    Record_Verdict verdict = Hex_Record_Read(strLine, bytData_, intRecType, lngAddress);
    if (verdict == Record_Verdict::valid && reader_->Text_Past_Kept() != 0) verdict = Record_Verdict::invalid;
    return Take_Record(line, strLine, verdict, intRecType, lngAddress, bytData_, sink, failure);
}

inline Record_Loop::Step Record_Loop::Take_Record(std::uint64_t line, std::u8string_view strLine, Record_Verdict verdict,
                                                  std::int16_t intRecType, std::int32_t lngAddress,
                                                  std::span<const std::uint8_t> bytData, Record_Sink& sink,
                                                  Conversion_Failure& failure) {
    if (verdict != Record_Verdict::valid) return Take_Rejected(line, strLine, verdict, failure);
    any_record_ = true;
    if (intRecType == kDataRecord) {
        const auto address = static_cast<std::uint16_t>(lngAddress & 0xFFFF);
        return sink.Data(line, extended_.Base(), address, bytData, failure) ? Step::go_on : Step::failed;
    }
    extended_.Note(intRecType, bytData);
    sink.Other_Record(line, intRecType, bytData);
    if (intRecType == kEndOfFileRecord) return Step::end_of_file;
    return Step::go_on;
}

Record_Loop::Step Record_Loop::Take_Rejected(std::uint64_t line, std::u8string_view strLine, Record_Verdict verdict,
                                             Conversion_Failure& failure) {
    if (verdict == Record_Verdict::library_unavailable) {
        failure = Failed_At(Failure_Kind::library_unavailable, line);
        failure.detail = API_Support::Last_Failure();
        return Step::failed;
    }
    return Take_Fault(line, Fault_Of(strLine), failure);
}

Record_Loop::Step Record_Loop::Take_Fault(std::uint64_t line, const Record_Fault& fault, Conversion_Failure& failure) {
    if (!Note_Bad_Record(line, fault, failure)) return Step::failed;
    Note_Invalid(line);
    return Step::go_on;
}

Record_Loop::Step Record_Loop::Take_Srec(std::uint64_t line, std::u8string_view text, Record_Sink& sink,
                                         Conversion_Failure& failure) {
    constexpr std::int16_t kStartLinearAddress = 5;
    if (!Srec_Meant(text)) {
        Note_Invalid(line);
        return Step::go_on;
    }
    Srec_Record record;
    Record_Fault fault = As_It_Stands(Srec_Read(text, foreign_data_.data(), record), Record_Fault::Kind::text_after_record);
    if (fault.kind == Record_Fault::Kind::none && (record.type == 5 || record.type == 6) && record.address != data_records_) {
        fault.kind = Record_Fault::Kind::record_count;
        fault.type = static_cast<std::uint8_t>(record.type);
        fault.had = static_cast<std::uint32_t>(std::min<std::uint64_t>(data_records_, UINT32_MAX));
        fault.needed = record.address;
    }
    if (fault.kind != Record_Fault::Kind::none) return Take_Fault(line, fault, failure);
    any_record_ = true;
    sink.Source(line, {Input_Format::srec, record.type, record.data});
    if (record.type >= 1 && record.type <= 3) {
        ++data_records_;
        return feed_.Data(sink, line, record.address, record.data, failure) ? Step::go_on : Step::failed;
    }
    if (record.type < 7) return Step::go_on;
    // A start address of 0 is the usual way to end a file without one.
    if (record.address != 0) {
        const std::uint8_t start[4] = {static_cast<std::uint8_t>(record.address >> 24),
                                       static_cast<std::uint8_t>(record.address >> 16),
                                       static_cast<std::uint8_t>(record.address >> 8),
                                       static_cast<std::uint8_t>(record.address)};
        sink.Other_Record(line, kStartLinearAddress, start);
    }
    sink.Other_Record(line, kEndOfFileRecord, {});
    return Step::end_of_file;
}

Record_Loop::Step Record_Loop::Take_Titxt(std::uint64_t line, std::u8string_view text, Record_Sink& sink,
                                          Conversion_Failure& failure) {
    Titxt_Line read;
    Record_Fault fault = As_It_Stands(Titxt_Read(text, foreign_data_.data(), read), Record_Fault::Kind::line_too_long);
    if (fault.kind == Record_Fault::Kind::none && read.kind == Titxt_Line::Kind::data) {
        if (!next_address_) fault.kind = Record_Fault::Kind::data_before_address;
        else if (*next_address_ + read.data.size() > std::uint64_t{1} << 32) fault.kind = Record_Fault::Kind::past_4_gib;
    }
    if (fault.kind != Record_Fault::Kind::none) return Take_Fault(line, fault, failure);
    any_record_ = true;
    sink.Source(line, {Input_Format::titxt, static_cast<unsigned>(read.kind), read.data});
    switch (read.kind) {
        case Titxt_Line::Kind::address: next_address_ = read.address; return Step::go_on;
        case Titxt_Line::Kind::data: {
            const auto at = static_cast<std::uint32_t>(*next_address_);
            *next_address_ += read.data.size();
            return feed_.Data(sink, line, at, read.data, failure) ? Step::go_on : Step::failed;
        }
        case Titxt_Line::Kind::end: sink.Other_Record(line, kEndOfFileRecord, {}); return Step::end_of_file;
    }
    return Step::go_on;
}

Conversion_Failure Record_Loop::Run(Record_Sink& sink, Event_Pump& events, std::optional<Input_Format> format) {
    Line_Reader reader(input_);
    reader_ = &reader;
    // The first read's bytes tell the format: records come early in every file.
    format_ = format ? *format : reader.At_End() ? Input_Format::ihex : Detect_Format(reader.Window());
    if (format_ == Input_Format::srec) return Lines<&Record_Loop::Take_Clean_Srec>(reader, sink, events);
    if (format_ != Input_Format::ihex) decode_ = Never_Clean;
    return Lines<&Record_Loop::Take_Clean>(reader, sink, events);
}

template <std::size_t (Record_Loop::*Clean)(Line_Reader&, std::uint64_t, Record_Sink&, Conversion_Failure&, Record_Loop::Step&)>
Conversion_Failure Record_Loop::Lines(Line_Reader& reader, Record_Sink& sink, Event_Pump& events) {
    Conversion_Failure failure;
    // Locals, not members: they stay in registers across the sink's calls.
    std::uint64_t line = 0;
    std::uint64_t characters = 0;
    bool end_of_file_record = false;
    while (!reader.At_End()) {
        events.Let_Pending_Events_Run();
        ++line;
        Step step = Step::go_on;
        characters = (this->*Clean)(reader, line, sink, failure, step);
        if (characters == 0) {
            const std::u8string_view strLine = reader.Read_Line(characters);
            if (reader.Failed()) return Failed_At(Failure_Kind::read_failed, line, File_Support::Last_Error());
            step = Take_Line(line, strLine, sink, failure);
        }
        if (step == Step::failed) return failure;
        if (step == Step::end_of_file) {
            end_of_file_record = true;
            break;
        }
        if (!Count(characters)) return Failed_At(Failure_Kind::empty_input, line);
    }
    return After_The_Last_Line(reader, line, characters, end_of_file_record);
}

Conversion_Failure Record_Loop::After_The_Last_Line(const Line_Reader& reader, std::uint64_t line,
                                                    std::uint64_t characters, bool end_of_file_record) {
    if (reader.Failed()) return Failed_At(Failure_Kind::read_failed, line + 1, File_Support::Last_Error());
    if (!reader.Any_Bytes()) return Failed(Failure_Kind::empty_input);
    // Read to its end, a file must have kept the size it had when opened.
    if (!end_of_file_record && kind_.kind == Input_Kind::Kind::file && File_Support::Position(input_) != kind_.size)
        return Failed_At(Failure_Kind::input_changed, line);
    // The last line read counts once more: an end-of-file record for the
    // first time, the last line of an input without one for the second.
    if (!Count(characters)) return Failed(Failure_Kind::empty_input);
    if (!any_record_) {
        auto failure = Failed(Failure_Kind::no_records);
        failure.count = line;
        failure.format = format_;
        return failure;
    }
    return {};
}

}  // namespace

Conversion_Failure Open_Input(const std::u8string& name, bool standard_input, File_Support::File& input,
                              File_Support::Input_Kind& kind) {
    input = standard_input ? File_Support::Open_Standard_Input() : File_Support::Open(File_Support::Path_Of(name), "rb");
    if (!input) return Failed(Failure_Kind::input_unreadable, File_Support::Last_Error());
    kind = File_Support::Kind_Of(input.get());
    if (kind.kind == Input_Kind::Kind::unknown) return Failed(Failure_Kind::input_unreadable, kind.error);
    if (kind.kind == Input_Kind::Kind::refused)
        return Failed(Failure_Kind::input_unreadable, std::make_error_code(std::errc::invalid_argument));
    return {};
}

Conversion_Failure Read_Records(std::FILE* input, const File_Support::Input_Kind& kind, Record_Sink& sink,
                                Progress_Indicator& progress, Event_Pump& events, Line_Counts& counts,
                                Invalid_Records rule, std::optional<Input_Format> format) {
    return Record_Loop(input, kind, progress, counts, rule).Run(sink, events, format);
}
