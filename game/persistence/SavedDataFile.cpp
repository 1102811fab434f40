/*
 * Turns a SavedData into the bytes of a binary object stream and back, and moves those bytes to
 * and from disk. Saving goes from Write through Encode, which appends a fixed sequence of records,
 * to an atomic replacement of the file. Loading goes from Read through LoadExisting, which checks
 * the file's kind and size, to Decode, where a StreamParser walks the records over a ByteReader
 * that holds the position and the first error. Parser steps report failure by returning false,
 * LoadExisting by a non-empty text, and Read turns that text into a Damaged outcome with a default
 * record.
 */
#include "game/persistence/SavedDataFile.h"

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

#ifndef NIGHTWARD_SAVE_LIBRARY_NAME
#error "NIGHTWARD_SAVE_LIBRARY_NAME must be set by the build"
#endif

namespace game {

namespace {

namespace fs = std::filesystem;

// Record and type codes of the binary object stream, as far as a SavedData needs them.
enum RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    // The four class records must keep the values 2 to 5 without a gap: ReadUpToClass tests for
    // them as a range.
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    MemberPrimitiveTyped = 8,
    MessageEnd = 11,
    BinaryLibrary = 12,
};

enum BinaryType : std::uint8_t { BinaryTypePrimitive = 0 };

// These numbers are stored in the file, so changing one makes existing saves unreadable. No type
// uses 0, which lets CheckMemberPrimitive take 0 as "no type expected".
enum PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

constexpr std::string_view ClassName = "SavedData";
constexpr std::string_view AutoSaveIndexName = "autoSaveIndex";
constexpr std::string_view IsGameFinishedName = "isGameFinished";
// Encode writes this id in the header and again in the class record; ReadClass refuses a stream in
// which the two differ, whatever their value.
constexpr std::int32_t RootObjectId = 1;
// Written where the library is declared and again at the end of the class description, which is
// how ReadLibraryReference ties the two together.
constexpr std::int32_t LibraryId = 2;
// A SavedData has two members; a stream claiming thousands is not one, whatever else it holds.
constexpr std::int32_t MaxMemberCount = 256;

// Takes the raw byte from the file, not the enum, because it also words errors about codes that
// have no name: 4 gives "primitive type 4".
std::string PrimitiveTypeName(std::uint8_t type) {
    switch (type) {
        case Boolean: return "Boolean";
        case Byte: return "Byte";
        case Char: return "Char";
        case Decimal: return "Decimal";
        case Double: return "Double";
        case Int16: return "Int16";
        case Int32: return "Int32";
        case Int64: return "Int64";
        case SByte: return "SByte";
        case Single: return "Single";
        case TimeSpan: return "TimeSpan";
        case DateTime: return "DateTime";
        case UInt16: return "UInt16";
        case UInt32: return "UInt32";
        case UInt64: return "UInt64";
    }
    return "primitive type " + std::to_string(type);
}

// ---- writing ----

void PutByte(std::vector<std::uint8_t>& out, std::uint8_t value) { out.push_back(value); }

// Low byte first on any machine, since the shifts work on the value and not on its memory: 2
// becomes 02 00 00 00 and -1 becomes FF FF FF FF. ByteReader::ReadInt32 is the exact reverse.
void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void PutString(std::vector<std::uint8_t>& out, std::string_view text) {
    // Length as 7-bit groups, low group first, high bit set on every byte but the last.
    auto length = static_cast<std::uint64_t>(text.size());
    // A text of 200 bytes gets the prefix C8 01: the low seven bits of 200 are 0x48, plus the high
    // bit gives 0xC8, and 200 >> 7 leaves 1 for the last byte. An empty text is the single byte
    // 00.
    while (length >= 0x80) {
        out.push_back(static_cast<std::uint8_t>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), text.begin(), text.end());
}

// ---- reading ----

// A cursor over untrusted bytes: every read checks what is left first, and the first failure
// is kept as the reason (with the offset where it happened).
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> file) : bytes(file) {}

    std::size_t Position() const { return position; }
    // Cannot wrap below zero, because position moves only after a check that the bytes are there.
    std::size_t Remaining() const { return bytes.size() - position; }
    const std::string& Error() const { return error; }

    // Returns false so that a caller can record the reason and leave in one statement. Later
    // failures do not replace the first text, which names the place where parsing really stopped.
    bool Fail(std::size_t offset, const std::string& what) {
        if (error.empty()) error = what + " at byte " + std::to_string(offset);
        return false;
    }

    // Leaves the position alone when it fails, so the reported offset is the start of the item
    // that was cut short.
    bool Need(std::size_t count, std::string_view what) {
        if (count <= Remaining()) return true;
        return Fail(position, "data ends inside " + std::string(what) + " (needs " + std::to_string(count) +
                                  " bytes, " + std::to_string(Remaining()) + " left)");
    }

    bool Skip(std::size_t count, std::string_view what) {
        if (!Need(count, what)) return false;
        position += count;
        return true;
    }

    bool ReadByte(std::uint8_t& value, std::string_view what) {
        if (!Need(1, what)) return false;
        value = bytes[position++];
        return true;
    }

    bool ReadInt32(std::int32_t& value, std::string_view what) {
        if (!Need(4, what)) return false;
        std::uint32_t bits = 0;
        // The byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
        // more would be shifted into the sign bit.
        for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[position++]) << (8 * i);
        value = static_cast<std::int32_t>(bits);
        return true;
    }

    // A length-prefixed string: at most five 7-bit groups, a length below 2^31, no longer than
    // MaxNameBytes, and no longer than what is left, all checked before anything is allocated.
    bool ReadString(std::string& value, std::string_view what) {
        // Errors about the length point at the start of the prefix, not at the position after it.
        const std::size_t start = position;
        std::uint64_t length = 0;
        for (int group = 0;; ++group) {
            if (group == 5) return Fail(start, "length prefix of " + std::string(what) + " runs past five bytes");
            std::uint8_t part = 0;
            if (!ReadByte(part, what)) return false;
            // Five groups carry up to 35 bits, more than 32, so the length is gathered in 64 bits
            // and no bit is lost before the range checks below.
            length |= static_cast<std::uint64_t>(part & 0x7F) << (7 * group);
            if ((part & 0x80) == 0) break;
        }
        if (length > 0x7FFFFFFF) return Fail(start, "length of " + std::string(what) + " is negative");
        if (length > SavedDataFile::MaxNameBytes) {
            return Fail(start, std::string(what) + " claims " + std::to_string(length) + " bytes, over the limit of " +
                                   std::to_string(SavedDataFile::MaxNameBytes));
        }
        if (length > Remaining()) {
            return Fail(start, std::string(what) + " claims " + std::to_string(length) + " bytes but only " +
                                   std::to_string(Remaining()) + " remain");
        }
        const auto* first = reinterpret_cast<const char*>(bytes.data() + position);
        value.assign(first, static_cast<std::size_t>(length));
        position += static_cast<std::size_t>(length);
        return true;
    }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
    std::string error;
};

// One member as the class record describes it. Primitive comes from the type list if the record
// has one, otherwise from the record that carries the member's value.
struct Member {
    std::string Name;
    std::uint8_t BinaryType = 0;
    std::uint8_t Primitive = 0;  // when BinaryType is Primitive
};

bool IsSavedDataClassName(std::string_view name) {
    // Accept the record's type declared inside a namespace too ("Something.SavedData").
    if (name == ClassName) return true;
    // The size test comes first because the index below would wrap for a shorter name. For
    // "Game.SavedData" (14 characters) the index is 14 - 9 - 1 = 4, the dot, so it matches;
    // "MySavedData" has a 'y' in that place and does not.
    return name.size() > ClassName.size() && name.ends_with(ClassName) &&
           name[name.size() - ClassName.size() - 1] == '.';
}

// The value of one primitive member. The two members a SavedData needs are stored; anything
// else of primitive type is stepped over.
bool ReadPrimitiveValue(ByteReader& reader, const Member& member, std::uint8_t type, SavedData& data) {
    const std::string what = "the value of member " + member.Name;
    const std::size_t start = reader.Position();
    // The name alone picks the branch here, which relies on CheckMemberPrimitive having already
    // confirmed Int32 for this member and Boolean for the next one.
    if (member.Name == AutoSaveIndexName) return reader.ReadInt32(data.autoSaveIndex, what);
    if (member.Name == IsGameFinishedName) {
        std::uint8_t flag = 0;
        if (!reader.ReadByte(flag, what)) return false;
        if (flag > 1) return reader.Fail(start, "member isGameFinished holds " + std::to_string(flag) + ", not 0 or 1");
        data.isGameFinished = flag == 1;
        return true;
    }
    // The reader must step over exactly the width of the type: one byte too many or too few and
    // every later member, and the end record, would be read from the wrong place.
    switch (type) {
        case Boolean:
        case Byte:
        case SByte: return reader.Skip(1, what);
        case Int16:
        case UInt16: return reader.Skip(2, what);
        case Int32:
        case UInt32:
        case Single: return reader.Skip(4, what);
        case Int64:
        case UInt64:
        case Double:
        case TimeSpan:
        case DateTime: return reader.Skip(8, what);
        case Char: {
            // One UTF-8 encoded character; its first byte says how many follow.
            std::uint8_t lead = 0;
            if (!reader.ReadByte(lead, what)) return false;
            // A lead byte of 0xE2 gives 2 more bytes and 0x41 gives none. The values 0x80 to 0xBF
            // cannot begin a character, and 4 marks them for the refusal below.
            const std::size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 4;
            if (extra == 4) return reader.Fail(start, what + " is not a UTF-8 character");
            return reader.Skip(extra, what);
        }
        case Decimal: {
            std::string text;
            // A decimal is stored as a length-prefixed text, so ReadString finds its end; the text
            // is then dropped. The MaxNameBytes limit applies to it as well.
            return reader.ReadString(text, what);
        }
    }
    // Reached by codes the enum lacks, such as 0 or 4, on a member the record does not need;
    // CheckMemberPrimitive lets those pass because it expects no particular type there.
    return reader.Fail(start,
                       "member " + member.Name + " has " + PrimitiveTypeName(type) + ", which a value cannot have");
}

// Only primitive members can be read or stepped over without following other objects.
bool CheckMemberKind(ByteReader& reader, std::size_t offset, const Member& member) {
    if (member.BinaryType == BinaryTypePrimitive) return true;
    return reader.Fail(offset, "member " + member.Name + " is not of a primitive type (kind " +
                                   std::to_string(member.BinaryType) + ")");
}

// The two members a SavedData keeps must have the types it keeps them in.
bool CheckMemberPrimitive(ByteReader& reader, std::size_t offset, const Member& member) {
    std::uint8_t expected = 0;
    if (member.Name == AutoSaveIndexName) expected = Int32;
    if (member.Name == IsGameFinishedName) expected = Boolean;
    if (expected == 0 || member.Primitive == expected) return true;
    return reader.Fail(offset, "member " + member.Name + " has type " + PrimitiveTypeName(member.Primitive) +
                                   ", expected " + PrimitiveTypeName(expected));
}

// Parses one stream, once: the steps run in file order and leave their findings (root id, class
// record type, library ids, members) in the fields for later steps. Start a new object for each
// stream.
class StreamParser {
public:
    explicit StreamParser(std::span<const std::uint8_t> bytes) : reader(bytes), total(bytes.size()) {}

    SavedDataFile::DecodeResult Run() {
        SavedDataFile::DecodeResult result;
        SavedData data;
        // An empty input is settled here, before the reader has recorded any error.
        if (total == 0) {
            result.Error = "the file is empty";
        } else if (ReadHeader() && ReadUpToClass() && ReadClass(data) && ReadEnd()) {
            result.Data = data;
        } else {
            result.Error = reader.Error();
        }
        return result;
    }

private:
    bool ReadHeader() {
        std::uint8_t type = 0;
        // The result can be ignored because Run has already ruled out an empty stream, so the
        // first byte exists.
        reader.ReadByte(type, "the stream header");
        if (type != SerializedStreamHeader) {
            return reader.Fail(0,
                               "expected a stream header (record type 0), found record type " + std::to_string(type));
        }
        std::int32_t headerId = 0;
        std::int32_t major = 0;
        std::int32_t minor = 0;
        if (!reader.ReadInt32(rootId, "the stream header") || !reader.ReadInt32(headerId, "the stream header") ||
            !reader.ReadInt32(major, "the stream header") || !reader.ReadInt32(minor, "the stream header")) {
            return false;
        }
        if (major != 1 || minor != 0) {
            // The major version starts at byte 9: one byte of record type, then four each for the
            // root id and the header id. The header id is read only to get past it.
            return reader.Fail(9, "unsupported stream version " + std::to_string(major) + "." + std::to_string(minor));
        }
        return true;
    }

    // Libraries declared before the root object; then the root object's class record.
    bool ReadUpToClass() {
        while (true) {
            const std::size_t start = reader.Position();
            // The type is kept in a field because ReadClass needs it to know which parts the class
            // record has.
            if (!reader.ReadByte(classRecordType, "the next record type")) return false;
            if (classRecordType != BinaryLibrary) {
                if (classRecordType >= SystemClassWithMembers && classRecordType <= ClassWithMembersAndTypes)
                    return true;
                return reader.Fail(start, "expected a library or class record, found record type " +
                                              std::to_string(classRecordType));
            }
            std::int32_t id = 0;
            std::string name;
            if (!reader.ReadInt32(id, "a library record") || !reader.ReadString(name, "the library name")) return false;
            for (std::int32_t known : libraryIds) {
                if (known == id) return reader.Fail(start, "library id " + std::to_string(id) + " is declared twice");
            }
            // Sixteen libraries are accepted and the seventeenth is refused, which also bounds the
            // duplicate search above.
            if (libraryIds.size() >= 16) return reader.Fail(start, "too many library records");
            libraryIds.push_back(id);
        }
    }

    bool ReadClass(SavedData& data) {
        // The record type decides two optional parts independently: type 5 has both a type list
        // and a library id, 4 only the types, 3 only the library id, and 2 neither.
        const bool withTypes =
            classRecordType == ClassWithMembersAndTypes || classRecordType == SystemClassWithMembersAndTypes;
        const bool inLibrary = classRecordType == ClassWithMembersAndTypes || classRecordType == ClassWithMembers;

        const std::size_t idOffset = reader.Position();
        std::int32_t objectId = 0;
        if (!reader.ReadInt32(objectId, "the object id")) return false;
        if (objectId != rootId) {
            return reader.Fail(idOffset, "the object has id " + std::to_string(objectId) +
                                             " but the header names root " + std::to_string(rootId));
        }
        const std::size_t nameOffset = reader.Position();
        std::string className;
        if (!reader.ReadString(className, "the class name")) return false;
        if (!IsSavedDataClassName(className)) {
            return reader.Fail(nameOffset, "the root object is of class '" + className + "', not a SavedData");
        }

        // These calls follow the order of the bytes: names, then types, then library id, then
        // values. CheckRequiredMembers reads nothing, but it has to come before the values so that
        // a missing member is refused instead of silently keeping its default.
        if (!ReadMemberNames()) return false;
        if (withTypes && !ReadMemberTypes()) return false;
        if (inLibrary && !ReadLibraryReference()) return false;
        if (!CheckRequiredMembers(nameOffset)) return false;
        return withTypes ? ReadTypedValues(data) : ReadRecordValues(data);
    }

    bool ReadMemberNames() {
        const std::size_t countOffset = reader.Position();
        std::int32_t count = 0;
        if (!reader.ReadInt32(count, "the member count")) return false;
        // Every member needs at least its one-byte name prefix, so a count beyond what is left
        // is refused before anything is reserved for it.
        if (count < 0 || count > MaxMemberCount || static_cast<std::size_t>(count) > reader.Remaining()) {
            return reader.Fail(countOffset, "member count " + std::to_string(count) + " is not plausible");
        }
        members.resize(static_cast<std::size_t>(count));
        for (Member& member : members) {
            const std::size_t offset = reader.Position();
            if (!reader.ReadString(member.Name, "a member name")) return false;
            for (const Member& other : members) {
                // Names after this member are not read yet and still empty, so the search stops at
                // the member itself. Unique names, together with CheckRequiredMembers, mean each
                // of the two fields is set exactly once.
                if (&other == &member) break;
                if (other.Name == member.Name) return reader.Fail(offset, "member " + member.Name + " is listed twice");
            }
        }
        return true;
    }

    bool ReadMemberTypes() {
        // All kind bytes come first and all type bytes after them, so the offsets of the kinds are
        // remembered to let a later refusal point at the right one.
        std::vector<std::size_t> offsets;
        for (Member& member : members) {
            offsets.push_back(reader.Position());
            if (!reader.ReadByte(member.BinaryType, "the member kinds")) return false;
        }
        // Extra information follows for the kinds that carry it; only primitives are accepted,
        // so the first member of any other kind ends the parse here.
        for (std::size_t i = 0; i < members.size(); ++i) {
            Member& member = members[i];
            if (!CheckMemberKind(reader, offsets[i], member)) return false;
            const std::size_t offset = reader.Position();
            if (!reader.ReadByte(member.Primitive, "the member types")) return false;
            if (!CheckMemberPrimitive(reader, offset, member)) return false;
        }
        return true;
    }

    bool ReadLibraryReference() {
        const std::size_t offset = reader.Position();
        std::int32_t id = 0;
        if (!reader.ReadInt32(id, "the class's library id")) return false;
        // Libraries can only be declared before the class record, so the list is complete by now
        // and an unknown id is an error.
        for (std::int32_t known : libraryIds) {
            if (known == id) return true;
        }
        return reader.Fail(offset, "the class names library id " + std::to_string(id) + ", which was never declared");
    }

    bool CheckRequiredMembers(std::size_t classOffset) {
        for (std::string_view required : {AutoSaveIndexName, IsGameFinishedName}) {
            bool found = false;
            for (const Member& member : members) found = found || member.Name == required;
            if (!found) return reader.Fail(classOffset, "the SavedData has no member " + std::string(required));
        }
        return true;
    }

    bool ReadTypedValues(SavedData& data) {
        for (const Member& member : members) {
            if (!ReadPrimitiveValue(reader, member, member.Primitive, data)) return false;
        }
        return true;
    }

    // Without a type list every value comes as its own record carrying its type.
    bool ReadRecordValues(SavedData& data) {
        // Each value is a record byte 8, a type byte and then the value: 08 08 03 00 00 00 is the
        // Int32 3, and 08 01 01 is the Boolean true. The type is checked before the value is read,
        // as in the typed form.
        for (Member& member : members) {
            const std::size_t offset = reader.Position();
            std::uint8_t type = 0;
            if (!reader.ReadByte(type, "a member value record")) return false;
            if (type != MemberPrimitiveTyped) {
                return reader.Fail(offset, "member " + member.Name + " has a value of record type " +
                                               std::to_string(type) + ", expected a typed primitive (8)");
            }
            member.BinaryType = BinaryTypePrimitive;
            const std::size_t typeOffset = reader.Position();
            if (!reader.ReadByte(member.Primitive, "a member value record")) return false;
            if (!CheckMemberPrimitive(reader, typeOffset, member)) return false;
            if (!ReadPrimitiveValue(reader, member, member.Primitive, data)) return false;
        }
        return true;
    }

    bool ReadEnd() {
        const std::size_t offset = reader.Position();
        std::uint8_t type = 0;
        if (!reader.ReadByte(type, "the end-of-stream record")) return false;
        if (type != MessageEnd) {
            return reader.Fail(offset, "expected the end of the stream (record type 11), found record type " +
                                           std::to_string(type));
        }
        // The end record must be the last byte of the file; a valid record followed by anything
        // more is refused.
        if (reader.Remaining() != 0) {
            return reader.Fail(reader.Position(), std::to_string(reader.Remaining()) +
                                                      " bytes of trailing data after the end of the stream");
        }
        return true;
    }

    ByteReader reader;
    std::size_t total;
    std::int32_t rootId = 0;
    std::uint8_t classRecordType = 0;
    std::vector<std::int32_t> libraryIds;
    std::vector<Member> members;
};

// ---- files ----

// Why the file at `path` gives no record, or an empty text when `data` holds the record.
std::string LoadExisting(const fs::path& path, const fs::file_status& status, SavedData& data) {
    if (!fs::is_regular_file(status)) {
        return fs::is_directory(status) ? "it is a folder, not a file" : "it is not a regular file";
    }
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return "cannot get its size: " + error.message();
    if (size > SavedDataFile::MaxFileBytes) {
        return "it is " + std::to_string(size) + " bytes, larger than the limit of " +
               std::to_string(SavedDataFile::MaxFileBytes);
    }
    std::string failure;
    const std::optional<std::string> content =
        engine::FileSystem::ReadFile(path, &failure, SavedDataFile::MaxFileBytes);
    if (!content) return failure.empty() ? "it vanished while being read" : failure;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(content->data()), content->size());
    SavedDataFile::DecodeResult decoded = SavedDataFile::Decode(bytes);
    if (!decoded.Ok()) return decoded.Error;
    data = *decoded.Data;
    return {};
}

}  // namespace

std::string_view SavedDataFile::DefaultLibraryName() { return NIGHTWARD_SAVE_LIBRARY_NAME; }

// The names, kinds, types and values of the two members must all be written in the same order,
// since the reader matches them by position. Everything but the library name has a fixed length,
// so the file ends in the same six bytes of data: checkpoint 2 with the game finished gives 02 00
// 00 00 01 0B.
std::vector<std::uint8_t> SavedDataFile::Encode(const SavedData& data, std::string_view libraryName) {
    std::vector<std::uint8_t> out;
    // Five bytes is the longest length prefix the reader accepts, so the buffer does not grow for
    // any library name that Write lets through.
    out.reserve(84 + 5 + libraryName.size());

    PutByte(out, SerializedStreamHeader);
    PutInt32(out, RootObjectId);
    PutInt32(out, -1);  // header id
    PutInt32(out, 1);   // major version
    PutInt32(out, 0);   // minor version

    PutByte(out, BinaryLibrary);
    PutInt32(out, LibraryId);
    PutString(out, libraryName);

    PutByte(out, ClassWithMembersAndTypes);
    PutInt32(out, RootObjectId);
    PutString(out, ClassName);
    PutInt32(out, 2);
    PutString(out, AutoSaveIndexName);
    PutString(out, IsGameFinishedName);
    PutByte(out, BinaryTypePrimitive);
    PutByte(out, BinaryTypePrimitive);
    PutByte(out, Int32);
    PutByte(out, Boolean);
    PutInt32(out, LibraryId);

    PutInt32(out, data.autoSaveIndex);
    PutByte(out, data.isGameFinished ? 1 : 0);
    PutByte(out, MessageEnd);
    return out;
}

SavedDataFile::DecodeResult SavedDataFile::Decode(std::span<const std::uint8_t> bytes) {
    return StreamParser(bytes).Run();
}

bool SavedDataFile::Write(const std::filesystem::path& path, const SavedData& data, std::string_view libraryName,
                          int* systemError) {
    // Cleared first, so the refusal below, which never reaches the file system, reports 0 and not
    // a number left from an earlier call.
    if (systemError) *systemError = 0;
    if (libraryName.size() > MaxNameBytes) {
        engine::Log::Error("Could not save " + path.string() + ": the library name is " +
                           std::to_string(libraryName.size()) + " bytes, over the limit of " +
                           std::to_string(MaxNameBytes) + "; the previous save is unchanged");
        return false;
    }
    const std::vector<std::uint8_t> bytes = Encode(data, libraryName);
    std::string failure;
    if (engine::FileSystem::WriteFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &failure, systemError)) {
        return true;
    }
    engine::Log::Error("Could not save " + path.string() + ": " + failure + "; the previous save is unchanged");
    return false;
}

SavedDataFile::LoadResult SavedDataFile::Read(const std::filesystem::path& path) {
    LoadResult result;
    // Writes that a kill cut short leave their temporary files; this is the game starting, so
    // clear them before anything else looks at the folder.
    engine::FileSystem::RemoveLeftoverTemporaries(path);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // The type is tested before the error, so a missing file is a new game even if the status call
    // also set an error. The result still has its defaults here: Missing and a new record.
    if (status.type() == fs::file_type::not_found) return result;

    result.Error = error ? "cannot inspect it: " + error.message() : LoadExisting(path, status, result.Data);
    if (result.Error.empty()) {
        result.Outcome = LoadOutcome::Loaded;
        return result;
    }

    // A damaged save must not stop the player from starting, and must not be lost either: keep
    // it beside the real path, where the next save will not overwrite it.
    result.Outcome = LoadOutcome::Damaged;
    result.Data = SavedData{};
    std::string setAsideFailure;
    // An empty path stands for "not moved", both in the log line below and for the caller.
    result.SetAsidePath =
        engine::FileSystem::SetAside(path, "damaged", engine::FileSystem::CopyNames::AllNumbered, &setAsideFailure)
            .value_or(fs::path());
    const std::string kept = result.SetAsidePath.empty() ? "could not move it aside: " + setAsideFailure
                                                         : "moved it to " + result.SetAsidePath.string();
    engine::Log::Warning("Save file " + path.string() + " is unreadable (" + result.Error + "); " + kept +
                         "; starting with a new record");
    return result;
}

// Changes only the index: 7 or -1 becomes 0, while 0 to 3 pass without a log line.
SavedData SavedDataFile::Sanitized(SavedData data) {
    if (data.autoSaveIndex >= 0 && data.autoSaveIndex <= 3) return data;
    engine::Log::Warning("Save record holds checkpoint index " + std::to_string(data.autoSaveIndex) +
                         ", which no checkpoint has; starting from the beginning");
    data.autoSaveIndex = 0;
    return data;
}

}  // namespace game
