/*
 * Checks the save format byte by byte, for the writer and the reader apart and then together.
 * Hand-built streams feed the reader layouts that the writer does not produce, both well formed
 * and broken, and each refusal must give its reason. Further cases cut a valid file at every
 * length, change each of its bytes to every other value and feed in random data. Decoding accepts
 * any 32-bit index; limiting it to real checkpoints is a separate step, tested last.
 */
#include "game/persistence/SavedDataFile.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using game::SavedData;
using game::SavedDataFile;
using Bytes = std::vector<std::uint8_t>;

// Builds streams by hand, so the reader is checked against layouts other than the writer's.
struct Stream {
    // Left public so that a finished chain can hand over its bytes, or a case can damage them
    // further.
    Bytes bytes;

    Stream& Byte(std::uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    // Writes the low byte first. The value is made unsigned before the shift so that negative
    // numbers give their two's complement bytes: -2 becomes FE FF FF FF.
    Stream& Int32(std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    Stream& Raw(std::initializer_list<std::uint8_t> values) {
        bytes.insert(bytes.end(), values);
        return *this;
    }
    // Puts the length in bytes, not letters, before the text, in groups of seven bits with the
    // lowest first; the top bit says that another group follows. For 200 the low seven bits are
    // 0x48, written as 0xC8, and the remaining 1 is written as 0x01.
    Stream& String(std::string_view text) {
        std::size_t length = text.size();
        while (length >= 0x80) {
            bytes.push_back(static_cast<std::uint8_t>((length & 0x7F) | 0x80));
            length >>= 7;
        }
        bytes.push_back(static_cast<std::uint8_t>(length));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Seventeen bytes: record type 0, the id of the root object, the header id -1 and the version
    // 1.0 as two numbers. The root id has to match the id in the class record, or the reader
    // refuses the stream.
    Stream& Header(std::int32_t rootId = 1) { return Byte(0).Int32(rootId).Int32(-1).Int32(1).Int32(0); }
    // Record type 12 declares a library; a class record of type 5 refers back to it by this id
    // after its member types.
    Stream& Library(std::int32_t id = 2, std::string_view name = "Lib") { return Byte(12).Int32(id).String(name); }
};

// The standard record up to its class name, for cases that vary what follows.
Stream StandardUpToMembers(std::int32_t memberCount = 2) {
    Stream s;
    s.Header().Library().Byte(5).Int32(1).String("SavedData").Int32(memberCount);
    return s;
}

// The bytes 0, 0, 8, 1 are two member kinds, both primitive, then the types Int32 and Boolean; the
// 2 after them is the library id. The flag is a raw byte and not a bool, so a case can store a
// value such as 2. Type 11 ends the stream.
Bytes Standard(std::int32_t index, std::uint8_t finished) {
    Stream s = StandardUpToMembers();
    s.String("autoSaveIndex").String("isGameFinished").Raw({0, 0, 8, 1}).Int32(2).Int32(index).Byte(finished).Byte(11);
    return s.bytes;
}

TEST(SavedDataCodec, WritesTheExactLayout) {
    const Bytes
        expected =
            {
                0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x00,                                                                               // header
                0x0C, 0x02, 0x00, 0x00, 0x00, 0x03, 'L',  'i',  'b',                                      // library
                0x05, 0x01, 0x00, 0x00, 0x00, 0x09, 'S',  'a',  'v',  'e',  'd',  'D',  'a',  't',  'a',  // class
                0x02, 0x00, 0x00, 0x00,                                                                   // members
                0x0D, 'a',  'u',  't',  'o',  'S',  'a',  'v',  'e',  'I',  'n',  'd',  'e',  'x',  0x0E,
                'i',  's',  'G',  'a',  'm',  'e',  'F',  'i',  'n',  'i',  's',  'h',  'e',  'd',  0x00,
                0x00, 0x08, 0x01, 0x02, 0x00, 0x00, 0x00,  // kinds, types, library id
                0x02, 0x00, 0x00, 0x00, 0x00, 0x0B,        // index 2, not finished, end
            };
    EXPECT_EQ(SavedDataFile::Encode({2, false}, "Lib"), expected);

    const std::string_view name = SavedDataFile::DefaultLibraryName();
    ASSERT_LT(name.size(), 128u);
    const Bytes standard = SavedDataFile::Encode({2, false}, name);
    // All parts but the name and its length byte take 84 bytes, so "Lib" gives 84 + 1 + 3 = 88,
    // the size of the array above.
    EXPECT_EQ(standard.size(), 84 + 1 + name.size());
    EXPECT_EQ(Bytes(standard.end() - 6, standard.end()), (Bytes{0x02, 0x00, 0x00, 0x00, 0x00, 0x0B}));
    const Bytes negative = SavedDataFile::Encode({-2, true}, "Lib");  // little-endian two's complement
    EXPECT_EQ(Bytes(negative.end() - 6, negative.end()), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x0B}));
}

TEST(SavedDataCodec, LengthPrefixUsesSevenBitGroups) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // The lengths sit on both sides of each step: 127 is the last that fits one byte and 16383 the
    // last that fits two. Only the writer runs here; the reader would refuse the two longest
    // names, which are over its limit of 4096 bytes.
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {200, {0xC8, 0x01}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
    };
    for (const Case& c : cases) {
        const std::string name(c.length, 'n');
        const Bytes bytes = SavedDataFile::Encode({1, false}, name);
        SCOPED_TRACE(c.length);
        EXPECT_EQ(bytes.size(), 84 + c.prefix.size() + c.length);
        // The prefix starts at byte 22, after the 17-byte header, the library's type byte and its
        // four-byte id.
        EXPECT_EQ(Bytes(bytes.begin() + 22, bytes.begin() + 22 + static_cast<long>(c.prefix.size())), c.prefix);
        if (c.length > 0) {
            EXPECT_EQ(bytes[22 + c.prefix.size()], 'n');
        }
        EXPECT_EQ(bytes[22 + c.prefix.size() + c.length], 0x05);  // the class record follows the name
    }
}

TEST(SavedDataCodec, RoundTripsRecordsAndLibraryNames) {
    // Indexes that no checkpoint has are included on purpose: the codec must carry them unchanged,
    // and only Sanitized replaces them.
    const SavedData records[] = {{0, false}, {1, false},  {2, true},         {3, false},
                                 {7, true},  {-1, false}, {INT32_MAX, true}, {INT32_MIN, false}};
    // The names cover a one-byte and a two-byte length prefix, letters of more than one byte, and
    // the longest name the reader takes.
    const std::string names[] = {
        "",
        std::string(SavedDataFile::DefaultLibraryName()),
        std::string(200, 'x'),
        "Ночной обход, Version=1.0.0.0",
        std::string(SavedDataFile::MaxNameBytes, 'y'),
    };
    for (const std::string& name : names) {
        for (const SavedData& record : records) {
            SCOPED_TRACE(testing::Message() << "name of " << name.size() << " bytes, index " << record.autoSaveIndex);
            const SavedDataFile::DecodeResult result = SavedDataFile::Decode(SavedDataFile::Encode(record, name));
            ASSERT_TRUE(result.Ok()) << result.Error;
            EXPECT_EQ(*result.Data, record);
        }
    }
}

TEST(SavedDataCodec, AcceptsOtherWellFormedShapesOfTheRecord) {
    struct Case {
        const char* what;
        Bytes bytes;
        SavedData expected;
    };
    // The reader has to go by the names and types in the stream, not by fixed offsets. In the
    // nine-member case the flag comes seventh, so it is found only if each value before it is
    // skipped by its exact size: eight bytes for types 6 and 13, one UTF-8 letter for type 3, a
    // prefixed string for type 5. Record type 3 lists no member types, so each value carries its
    // own, as 8, 8, then the number. Type 4 names no library. In a dotted class name the last part
    // counts.
    const Case cases[] = {
        {"members in the other order",
         StandardUpToMembers()
             .String("isGameFinished")
             .String("autoSaveIndex")
             .Raw({0, 0, 1, 8})
             .Int32(2)
             .Byte(1)
             .Int32(3)
             .Byte(11)
             .bytes,
         {3, true}},
        {"extra members of every primitive size",
         StandardUpToMembers(9)
             .String("autoSaveIndex")
             .String("speed")
             .String("when")
             .String("letter")
             .String("price")
             .String("flag")
             .String("isGameFinished")
             .String("small")
             .String("wide")
             .Raw({0, 0, 0, 0, 0, 0, 0, 0, 0})
             .Raw({8, 6, 13, 3, 5, 1, 1, 7, 16})
             .Int32(2)
             .Int32(1)
             .Raw({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})  // double 1.0
             .Raw({1, 2, 3, 4, 5, 6, 7, 8})        // date and time
             .Raw({0xD0, 0x96})                    // a two-byte UTF-8 letter
             .String("12.50")                      // decimal as text
             .Byte(7)                              // a boolean nobody checks
             .Byte(1)
             .Raw({0xFF, 0xFF})
             .Raw({9, 9, 9, 9, 9, 9, 9, 9})
             .Byte(11)
             .bytes,
         {1, true}},
        {"class declared in a namespace",
         Stream()
             .Header()
             .Library()
             .Byte(5)
             .Int32(1)
             .String("Hospital.Save.SavedData")
             .Int32(2)
             .String("autoSaveIndex")
             .String("isGameFinished")
             .Raw({0, 0, 8, 1})
             .Int32(2)
             .Int32(2)
             .Byte(0)
             .Byte(11)
             .bytes,
         {2, false}},
        {"two libraries, class in the second, other root id",
         Stream()
             .Header(5)
             .Library(2, "First")
             .Library(9, "Second")
             .Byte(5)
             .Int32(5)
             .String("SavedData")
             .Int32(2)
             .String("autoSaveIndex")
             .String("isGameFinished")
             .Raw({0, 0, 8, 1})
             .Int32(9)
             .Int32(1)
             .Byte(0)
             .Byte(11)
             .bytes,
         {1, false}},
        {"class with members, values as typed records",
         Stream()
             .Header()
             .Library()
             .Byte(3)
             .Int32(1)
             .String("SavedData")
             .Int32(2)
             .String("autoSaveIndex")
             .String("isGameFinished")
             .Int32(2)
             .Byte(8)
             .Byte(8)
             .Int32(3)
             .Byte(8)
             .Byte(1)
             .Byte(1)
             .Byte(11)
             .bytes,
         {3, true}},
        {"system class with members and types",
         Stream()
             .Header()
             .Byte(4)
             .Int32(1)
             .String("SavedData")
             .Int32(2)
             .String("autoSaveIndex")
             .String("isGameFinished")
             .Raw({0, 0, 8, 1})
             .Int32(2)
             .Byte(1)
             .Byte(11)
             .bytes,
         {2, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SavedDataFile::DecodeResult result = SavedDataFile::Decode(c.bytes);
        ASSERT_TRUE(result.Ok()) << result.Error;
        EXPECT_EQ(*result.Data, c.expected);
    }
}

TEST(SavedDataCodec, RefusesMalformedStreamsWithTheReason) {
    const Bytes good = Standard(2, 0);
    Bytes trailing = good;
    trailing.push_back(0);
    // The name is one byte too long but wholly present, and more data follows it, so the refusal
    // comes from the limit and not from a lack of bytes.
    Bytes overCap = Stream().Header().Byte(12).Int32(2).String(std::string(SavedDataFile::MaxNameBytes + 1, 'z')).bytes;
    overCap.resize(overCap.size() + 100, 0);

    struct Case {
        const char* what;
        Bytes bytes;
        // A fragment of the error text; it ties each case to its own check, so that a refusal for
        // some other reason does not pass.
        const char* reason;
    };
    // Many streams stop right after the faulty part, so the reader must object there and not
    // later, or it would report the end of the data instead. The prefix E8 07 is 0x68 + 7 * 128 =
    // 1000. Four bytes of FF and a 0F fill all 32 bits, which is negative as a signed length,
    // while a sixth prefix byte is refused whatever it holds. "MySavedData" fails although
    // "Hospital.Save.SavedData" is accepted elsewhere: the match needs a dot before the class
    // name.
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"starts with a library", Stream().Library().bytes, "expected a stream header"},
        {"version 2.0", Stream().Byte(0).Int32(1).Int32(-1).Int32(2).Int32(0).bytes, "unsupported stream version 2.0"},
        {"string record where the class should be", Stream().Header().Library().Byte(6).Int32(1).String("x").bytes,
         "expected a library or class record, found record type 6"},
        {"stream ends before any object", Stream().Header().Library().Byte(11).bytes, "found record type 11"},
        {"library name longer than the data", Stream().Header().Byte(12).Int32(2).Raw({0xE8, 0x07, 'a', 'b'}).bytes,
         "claims 1000 bytes but only 2 remain"},
        {"library name over the limit", overCap, "over the limit of 4096"},
        {"length prefix that never ends",
         Stream().Header().Byte(12).Int32(2).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}).bytes, "runs past five bytes"},
        {"length beyond 31 bits", Stream().Header().Byte(12).Int32(2).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).bytes,
         "negative"},
        {"library declared twice", Stream().Header().Library().Library().bytes, "declared twice"},
        {"other class", Stream().Header().Library().Byte(5).Int32(1).String("PlayerData").Int32(2).bytes,
         "the root object is of class 'PlayerData'"},
        {"name that only ends like the class",
         Stream().Header().Library().Byte(5).Int32(1).String("MySavedData").Int32(2).bytes, "not a SavedData"},
        {"object is not the root", Stream().Header(1).Library().Byte(5).Int32(4).String("SavedData").bytes,
         "header names root 1"},
        {"negative member count", StandardUpToMembers(-1).bytes, "member count -1"},
        {"huge member count", StandardUpToMembers(0x7FFFFFFF).bytes, "member count 2147483647"},
        {"member listed twice", StandardUpToMembers().String("autoSaveIndex").String("autoSaveIndex").bytes,
         "listed twice"},
        {"missing member", StandardUpToMembers(1).String("autoSaveIndex").Raw({0, 8}).Int32(2).Int32(1).Byte(11).bytes,
         "no member isGameFinished"},
        {"index as a 64-bit number",
         StandardUpToMembers().String("autoSaveIndex").String("isGameFinished").Raw({0, 0, 9, 1}).bytes,
         "autoSaveIndex has type Int64, expected Int32"},
        {"flag as a number",
         StandardUpToMembers().String("autoSaveIndex").String("isGameFinished").Raw({0, 0, 8, 8}).bytes,
         "isGameFinished has type Int32, expected Boolean"},
        {"member that is a string",
         StandardUpToMembers().String("autoSaveIndex").String("isGameFinished").Raw({1, 0}).bytes,
         "autoSaveIndex is not of a primitive type"},
        {"extra member of type Null",
         StandardUpToMembers(3)
             .String("autoSaveIndex")
             .String("isGameFinished")
             .String("x")
             .Raw({0, 0, 0, 8, 1, 17})
             .Int32(2)
             .Int32(1)
             .Byte(0)
             .bytes,
         "has primitive type 17"},
        {"class names an undeclared library",
         StandardUpToMembers().String("autoSaveIndex").String("isGameFinished").Raw({0, 0, 8, 1}).Int32(3).bytes,
         "library id 3, which was never declared"},
        {"flag holding 2", Standard(2, 2), "holds 2, not 0 or 1"},
        {"null record as a value",
         Stream()
             .Header()
             .Library()
             .Byte(3)
             .Int32(1)
             .String("SavedData")
             .Int32(2)
             .String("autoSaveIndex")
             .String("isGameFinished")
             .Int32(2)
             .Byte(10)
             .bytes,
         "value of record type 10"},
        {"no end record", Bytes(good.begin(), good.end() - 1), "data ends inside the end-of-stream record"},
        {"wrong end record",
         [&] {
             // Only the last byte changes, from the end record 11 to 10, so everything before it
             // still decodes.
             Bytes b = good;
             b.back() = 10;
             return b;
         }(),
         "expected the end of the stream"},
        {"trailing garbage", trailing, "1 bytes of trailing data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SavedDataFile::DecodeResult result = SavedDataFile::Decode(c.bytes);
        EXPECT_FALSE(result.Ok());
        EXPECT_NE(result.Error.find(c.reason), std::string::npos) << result.Error;
        // Every refusal says where it happened, except for empty input, which has no position to
        // name.
        EXPECT_NE(result.Error.find(c.bytes.empty() ? "empty" : "at byte"), std::string::npos) << result.Error;
    }
}

TEST(SavedDataCodec, RefusesEveryTruncation) {
    // The 200-letter name needs a two-byte length prefix, so one of the cuts falls between those
    // two bytes.
    const Bytes good = SavedDataFile::Encode({3, true}, std::string(200, 'q'));
    // Stops one short of the full size, since the complete file is valid. Length 0 is included.
    for (std::size_t length = 0; length < good.size(); ++length) {
        const SavedDataFile::DecodeResult result = SavedDataFile::Decode(std::span(good.data(), length));
        EXPECT_FALSE(result.Ok()) << "accepted the first " << length << " bytes";
        EXPECT_FALSE(result.Error.empty());
    }
}

// Changing any one byte of a real file is accepted only where the format lets that byte take
// another value: the header id, the library name's letters, the index and a flag of 0 or 1.
TEST(SavedDataCodec, SingleByteChangesAreAcceptedOnlyWhereAnyValueIsValid) {
    const Bytes good = SavedDataFile::Encode({2, false}, "Lib");
    // The last byte is the end record and the flag stands before it. In this 88-byte file the flag
    // is byte 86 and the index takes bytes 82 to 85.
    const std::size_t flag = good.size() - 2;
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (int value = 0; value < 256; ++value) {
            // Skips the byte's own value, which would leave the file unchanged and valid.
            if (value == good[at]) continue;
            Bytes changed = good;
            changed[at] = static_cast<std::uint8_t>(value);
            const SavedDataFile::DecodeResult result = SavedDataFile::Decode(changed);
            // Bytes 5 to 8 are the header id and 23 to 25 the letters of "Lib"; byte 22, their
            // length, is not free. The root id in bytes 1 to 4 is not free either, because it must
            // equal the object's id. Any byte is accepted as a letter, so the reader does not
            // check that the name is valid UTF-8.
            const bool free = (at >= 5 && at < 9) || (at >= 23 && at < 26) || (at >= flag - 4 && at < flag) ||
                              (at == flag && value == 1);
            // An assertion and not an expectation, so the first mismatch ends the test instead of
            // filling the output from thousands of changes. It also guarantees that Data holds a
            // record below, where only accepted changes arrive.
            ASSERT_EQ(result.Ok(), free) << "byte " << at << " set to " << value << ": " << result.Error;
            if (!free) continue;
            // Joins the four bytes with the lowest first. The top byte is made unsigned before its
            // shift, because 0x80 or more moved up by 24 would not fit a signed int.
            const std::uint32_t index = changed[flag - 4] | changed[flag - 3] << 8 | changed[flag - 2] << 16 |
                                        static_cast<std::uint32_t>(changed[flag - 1]) << 24;
            EXPECT_EQ(result.Data->autoSaveIndex, static_cast<std::int32_t>(index));
            EXPECT_EQ(result.Data->isGameFinished, changed[flag] == 1);
        }
    }
}

TEST(SavedDataCodec, RefusesRandomGarbage) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    // From a single byte up to one mebibyte; 17 is exactly the length of a stream header.
    for (std::size_t size : {1u, 5u, 17u, 86u, 300u, 1u << 20}) {
        Bytes garbage(size);
        for (std::uint8_t& b : garbage) b = static_cast<std::uint8_t>(byte(random));
        EXPECT_FALSE(SavedDataFile::Decode(garbage).Ok()) << size;
        garbage[0] = 0;  // a header byte, so the parse goes further in
        EXPECT_FALSE(SavedDataFile::Decode(garbage).Ok()) << size;
    }
}

TEST(SavedDataCodec, SanitizedStartsANewGameForIndexesWithoutACheckpoint) {
    struct Case {
        SavedData in;
        std::int32_t index;
        bool logged;
    };
    // The valid range is 0 to 3, with 0 for a game that has reached no checkpoint. Just outside
    // it, 4 and -1 both become 0, and {4, true} gives {0, true}: the finished flag is kept.
    const Case cases[] = {
        {{0, false}, 0, false}, {{1, true}, 1, false},        {{3, true}, 3, false},         {{4, true}, 0, true},
        {{-1, false}, 0, true}, {{INT32_MIN, true}, 0, true}, {{INT32_MAX, false}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.autoSaveIndex);
        // These cases have no fixture to manage the log, so each one starts and stops the capture
        // itself and counts only its own lines.
        engine::Log::StartCapture();
        const SavedData out = SavedDataFile::Sanitized(c.in);
        EXPECT_EQ(out.autoSaveIndex, c.index);
        EXPECT_EQ(out.isGameFinished, c.in.isGameFinished);
        EXPECT_EQ(engine::Log::Captured().size(), c.logged ? 1u : 0u);
        if (c.logged) {
            // The line has to name the index that was refused, not the 0 that replaced it.
            EXPECT_TRUE(engine::Log::CapturedContains(std::to_string(c.in.autoSaveIndex)));
        }
        engine::Log::StopCapture();
    }
}

}  // namespace
