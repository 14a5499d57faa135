/*
 * Checks the byte layouts and failure rules of the binary streams by writing values, comparing the
 * raw bytes and reading them back. Records are built as streams of their own, put into a string
 * stream and loaded again, while the file and memory stream tests apply the same operators to a
 * temporary file and to fixed arrays. Many reads start from a variable holding a telltale value,
 * so that a failed read which still stored something would show. Streams keep their fail state
 * once set, so tests that go on to another failure mostly start with a fresh stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bin/BIN_ifstream.h"
#include "bin/BIN_memstream.h"
#include "bin/BIN_ofstream.h"
#include "bin/BIN_oldrecord.h"
#include "bin/BIN_record.h"
#include "bin/BIN_stringstream.h"
#include "support/TestEnv.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Payload123() { return {1, 2, 3}; }

// Goes through the raw write, so no length or NUL is added and the record holds just the payload.
void Fill(bin::ostream& r, const Bytes& payload) { r.write(payload.data(), static_cast<std::uint32_t>(payload.size())); }

TEST(Record, CurrentFramingBytes) {
  bin::stringstream out;
  bin::record_t r(7);
  Fill(r, Payload123());
  out << r;
  // The length comes first as four little-endian bytes and counts the payload alone: 3 here,
  // although the framed record takes 8 bytes with its type byte 7.
  EXPECT_EQ(out.GetData(), (Bytes{0x03, 0x00, 0x00, 0x00, 0x07, 0x01, 0x02, 0x03}));
  EXPECT_TRUE(r.good());
  // Putting a record out changes the record too: its write position goes back to 0 and its read
  // position ends behind the 3 payload bytes.
  EXPECT_EQ(r.TellWrite(), 0);
  EXPECT_EQ(r.TellRead(), 3);
}

TEST(Record, OldFramingBytesAndLimit) {
  bin::stringstream out;
  bin::oldrecord_t r(0x50);
  Fill(r, Payload123());
  out << r;
  // The old framing puts the type first and has only two length bytes, so the same payload takes 6
  // bytes instead of 8.
  EXPECT_EQ(out.GetData(), (Bytes{0x50, 0x03, 0x00, 0x01, 0x02, 0x03}));

  bin::oldrecord_t big(0x50);
  // 70000 bytes cannot be expressed in the 16-bit length, whose largest value is 65535.
  Fill(big, Bytes(70000, 0xAA));
  bin::stringstream out2;
  try {
    out2 << big;
    FAIL();
  } catch (const glo::OutOfRange_t& e) {
    // The source name and line are compared as fixed values, so they count as part of the
    // exception's expected content.
    EXPECT_EQ(e.GetSourceFile(), "BIN_oldrecord");
    EXPECT_EQ(e.GetLine(), 77u);
    EXPECT_EQ(e.GetMessage(), L"");
  }
  // The size is refused before the type or length is written, so the target does not end up with
  // half a record.
  EXPECT_EQ(out2.GetSize(), 0u);
}

TEST(Record, ReadsBackWithTheStreamsCodePage) {
  bin::stringstream data;
  data.SetCodePage(1252);
  bin::record_t a(9);
  // The record needs a code page of its own before the wide text is written into it; the one set
  // on the data stream does not reach it.
  a.SetCodePage(1252);
  bin::WriteWideString(a, L"Zürich");
  a << std::int32_t{-5};
  bin::record_t b(7);
  Fill(b, Payload123());
  data << a << b;

  bin::record_t r1, r2;
  // The records lie back to back without a separator, so the second loads correctly only if the
  // first consumed exactly its own length.
  data >> r1 >> r2;
  ASSERT_TRUE(data.good());
  EXPECT_EQ(r1.GetType(), 9);
  ASSERT_TRUE(r1.GetCodePage().IsSet());
  // Nobody set a code page on r1; it was taken over from the stream it was loaded from, and
  // reading the text below depends on that.
  EXPECT_EQ(r1.GetCodePage().Get(), 1252);
  std::wstring text;
  std::int32_t n = 0;
  bin::ReadWideString(r1, text) >> n;
  EXPECT_TRUE(r1.good());
  EXPECT_EQ(text, L"Zürich");
  // The number directly follows the text's NUL, so it comes out as -5 only when the text read
  // consumed that NUL as well.
  EXPECT_EQ(n, -5);
  EXPECT_EQ(r2.GetType(), 7);
  EXPECT_EQ(r2.GetData(), Payload123());
  // Loading leaves the write position behind the payload, so a later write would append rather
  // than overwrite.
  EXPECT_EQ(r2.TellWrite(), 3);

  bin::oldrecord_t o1(0x50);
  o1 << std::uint16_t{0x1234};
  bin::stringstream old;
  old << o1;
  bin::oldrecord_t o2;
  old >> o2;
  std::uint16_t v = 0;
  o2 >> v;
  EXPECT_EQ(o2.GetType(), 0x50);
  EXPECT_EQ(v, 0x1234);
}

// Lengths read from outside are checked against what is left before
// anything is allocated; a payload cut short fails instead of reading zeros.
TEST(Record, LengthsBeyondTheDataFail) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"10 bytes announced, 4 left", {10, 0, 0, 0, 7, 1, 2, 3, 4}},
      {"4 GB announced", {0xFF, 0xFF, 0xFF, 0xFF, 7, 1}},
      {"type byte missing", {1, 0, 0, 0}},
      {"length cut short", {1, 0}},
  };
  for (const auto& c : cases) {
    bin::stringstream in(c.bytes);
    // The record starts with a type and payload of its own, which shows that a failed load leaves
    // both as they were.
    bin::record_t r(3);
  Fill(r, Payload123());
    in >> r;
    EXPECT_TRUE(in.fail()) << c.what;
    EXPECT_EQ(r.GetType(), 3) << c.what;
    EXPECT_EQ(r.GetData(), Payload123()) << c.what;
  }
  // Type 0x50 and a length of 65535 with two bytes behind it: the old framing makes the same check
  // against what is left.
  bin::stringstream old(Bytes{0x50, 0xFF, 0xFF, 1, 2});
  bin::oldrecord_t o;
  old >> o;
  EXPECT_TRUE(old.fail());
  EXPECT_EQ(o.GetSize(), 0u);

  // The check also holds for a source that is not a string stream: 10 bytes are announced and 2
  // remain after the type.
  const std::uint8_t mem[] = {10, 0, 0, 0, 7, 1, 2};
  bin::imemstream m(mem, sizeof mem);
  bin::record_t r;
  m >> r;
  EXPECT_TRUE(m.fail());
}

TEST(Streams, StringsAndBools) {
  bin::stringstream s;
  s << std::string("abc") << "" << true << false;
  // Text is stored as its bytes and a NUL, so the empty string still takes one byte; a bool takes
  // one byte, 1 or 0.
  EXPECT_EQ(s.GetData(), (Bytes{0x61, 0x62, 0x63, 0x00, 0x00, 0x01, 0x00}));
  std::string a = "x", b = "x";
  bool t = false, f = true;
  s >> a >> b >> t >> f;
  EXPECT_TRUE(s.good());
  // Consuming the last byte sets eof while good stays true, unlike the standard streams, where
  // eofbit makes good() false.
  EXPECT_TRUE(s.eof());
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(b, "");
  EXPECT_TRUE(t);
  EXPECT_FALSE(f);

  // The text has no NUL before the data ends, which is a failure rather than a string "ab".
  bin::stringstream cut(Bytes{'a', 'b'});
  std::string kept = "kept";
  cut >> kept;
  EXPECT_TRUE(cut.fail());
  EXPECT_EQ(kept, "kept");
}

// The data a string stream holds after writes that overwrite, extend and
// seek past the end, also when it is emptied and used again, or its data
// taken: every byte is one written or a seek's zero fill.
TEST(Streams, StringStreamDataAfterWritesSeeksAndReuse) {
  bin::stringstream s;
  for (int i = 0; i < 1000; ++i) s << static_cast<std::uint8_t>(i);  // many small writes
  ASSERT_EQ(s.GetSize(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(s.GetData()[static_cast<std::size_t>(i)], static_cast<std::uint8_t>(i));
  // Two of the three bytes replace those at 998 and 999 and the third extends the data, giving
  // 1001 bytes. The byte at 997 must survive; it holds 997 % 256 = 229.
  s.SeekWrite(998);
  s << std::uint8_t{0xAA} << std::uint8_t{0xBB} << std::uint8_t{0xCC};
  EXPECT_EQ(s.GetSize(), 1001u);
  EXPECT_EQ((Bytes(s.GetData().end() - 4, s.GetData().end())), (Bytes{997 % 256, 0xAA, 0xBB, 0xCC}));

  s.Empty();
  EXPECT_EQ(s.GetSize(), 0u);
  EXPECT_TRUE(s.GetData().empty());
  EXPECT_EQ(s.Remaining(), 0);
  // The old bytes are still in the emptied stream's memory: a seek past the
  // end must give zeros, not them.
  s << std::uint8_t{7};
  // One byte is present, so this seek has to fill positions 1 to 4 before 9 lands at 5.
  s.SeekWrite(5);
  s << std::uint8_t{9};
  EXPECT_EQ(s.GetData(), (Bytes{7, 0, 0, 0, 0, 9}));
  std::uint8_t first = 0;
  s >> first;
  EXPECT_EQ(first, 7);
  EXPECT_EQ(s.Remaining(), 5);

  const Bytes taken = s.TakeData();
  EXPECT_EQ(taken, (Bytes{7, 0, 0, 0, 0, 9}));
  EXPECT_EQ(s.GetSize(), 0u);
  EXPECT_EQ(s.TellWrite(), 0);
  // Taking the data also reset the write position; had it stayed at 6, this byte would follow six
  // zeros.
  s << std::uint8_t{1};
  EXPECT_EQ(s.GetData(), (Bytes{1}));
}

// A wide string field is the text in the stream's code page up to its first
// NUL, and a NUL: plain ASCII, short or long, text cut at an embedded NUL,
// and text with characters past ASCII, at its start or after a long ASCII
// run. The bytes are those of UTF-8, Windows-1252 and US-ASCII.
TEST(Streams, WideStringFieldBytesInEachCodePage) {
  const std::wstring longAscii(300, L'a'), run255(255, L'a');
  auto bytes = [](const std::string& text) {
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
  };
  // The expected bytes include the closing NUL. The same ü becomes C3 BC in UTF-8, FC in
  // Windows-1252 and 3F, a question mark, in US-ASCII, which has no such character. Texts with an
  // embedded NUL are built with an explicit count of 5, since construction from the bare literal
  // would already stop at the NUL.
  struct Case_t {
    std::wstring text;
    unsigned codePage;
    Bytes expected;
  } cases[] = {
      {L"", 65001, {0}},
      {L"Route 66", 65001, bytes("Route 66")},
      {L"Route 66", 1252, bytes("Route 66")},
      {L"Route 66", 20127, bytes("Route 66")},
      {std::wstring(L"ab\0cd", 5), 65001, bytes("ab")},
      {std::wstring(L"ab\0cd", 5), 1252, bytes("ab")},
      {run255, 65001, bytes(std::string(255, 'a'))},
      {longAscii, 1252, bytes(std::string(300, 'a'))},
      {L"Z\u00FCrich", 65001, {0x5A, 0xC3, 0xBC, 0x72, 0x69, 0x63, 0x68, 0}},
      {L"Z\u00FCrich", 1252, {0x5A, 0xFC, 0x72, 0x69, 0x63, 0x68, 0}},
      {L"Z\u00FCrich", 20127, {0x5A, 0x3F, 0x72, 0x69, 0x63, 0x68, 0}},
      {L"\u20AC", 65001, {0xE2, 0x82, 0xAC, 0}},
      {L"\u20AC", 1252, {0x80, 0}},
      {run255 + L"\u00FC", 65001, [&] {
         // 255 ASCII bytes, two for the ü and the NUL make 258 bytes from 256 characters.
         Bytes b(255, 'a');
         b.insert(b.end(), {0xC3, 0xBC, 0});
         return b;
       }()},
  };
  for (const Case_t& c : cases) {
    bin::stringstream s;
    s.SetCodePage(static_cast<int>(c.codePage));
    bin::WriteWideString(s, c.text);
    EXPECT_EQ(s.GetData(), c.expected) << "code page " << c.codePage << ", " << c.text.size() << " characters";
  }
}

TEST(Streams, WideStringsNeedACodePage) {
  // No code page is set, so both directions must raise an assertion instead of falling back to a
  // default.
  bin::stringstream s;
  try {
    bin::WriteWideString(s, L"x");
    FAIL();
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetSourceFile(), "BIN_ostream");
    EXPECT_EQ(e.GetLine(), 229u);
  }
  std::wstring w;
  try {
    bin::ReadWideString(s, w);
    FAIL();
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetSourceFile(), "BIN_istream");
    EXPECT_EQ(e.GetLine(), 245u);
  }
}

TEST(FileStreams, ShortReadFailsAndKeepsTheValue) {
  auto path = vdtest::MakeTempDir("bin") / "three.bin";
  {
    // The inner block ends the writer's lifetime before the file is opened for reading.
    bin::ofstream out(path.wstring());
    ASSERT_TRUE(out.good());
    out << std::uint8_t{1} << std::uint16_t{0x0302};
  }
  bin::ifstream in(path.wstring());
  ASSERT_TRUE(in.good());
  EXPECT_EQ(in.Remaining(), 3);
  EXPECT_EQ(in.Peek(), 1);
  EXPECT_EQ(in.Tell(), 0);
  std::uint32_t value = 0xDEADBEEF;
  in >> value;
  // Four bytes are wanted and three exist: that is fail, while bad stays clear because no read
  // error occurred.
  EXPECT_TRUE(in.fail());
  EXPECT_FALSE(in.bad());
  EXPECT_EQ(value, 0xDEADBEEFu);
}

TEST(FileStreams, WriteSeekExtendAndRead) {
  auto path = vdtest::MakeTempDir("bin") / "f.bin";
  {
    bin::ofstream out(path.wstring());
    out << std::uint32_t{0} << 2.5;
    // The 4-byte number and the 8-byte double put the position at 12. Extending adds three bytes
    // behind it, for 15 in all, without moving the position.
    out.Extend(3, 0xEE);
    EXPECT_EQ(out.Tell(), 12);
    out.Seek(0);
    out << std::uint32_t{0x04030201};
    // A file stream refuses a seek past its end, where a string stream would fill with zeros; the
    // file therefore stays at 15 bytes.
    out.Seek(100);
    EXPECT_TRUE(out.fail());
  }
  EXPECT_EQ(vdtest::ReadFileBytes(path).size(), 15u);
  bin::ifstream in(path.wstring());
  std::uint32_t head = 0;
  double d = 0;
  in >> head >> d;
  EXPECT_EQ(head, 0x04030201u);
  EXPECT_EQ(d, 2.5);
  // Only the three extension bytes are left. Skipping more than that stops at the end with eof and
  // no failure; the next read is what fails.
  in.Ignore(100);
  EXPECT_TRUE(in.eof());
  EXPECT_TRUE(in.good());
  std::uint8_t b = 0;
  in >> b;
  EXPECT_TRUE(in.fail());

  bin::ifstream missing((vdtest::RunRoot() / "none.bin").wstring());
  EXPECT_TRUE(missing.bad());
  EXPECT_EQ(missing.Tell(), -1);
}

TEST(MemoryStreams, AreBoundedByTheirLength) {
  const std::uint8_t mem[] = {1, 2, 3};
  bin::imemstream in(mem, sizeof mem);
  EXPECT_EQ(in.Remaining(), 3);
  std::uint32_t v = 7;
  in >> v;
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(v, 7u);

  bin::imemstream in2(mem, sizeof mem);
  std::uint8_t buf[8] = {};
  // The raw read delivers the three bytes there are and reports them through gcount, whereas a
  // typed value is read whole or not at all.
  in2.read(buf, 8);
  EXPECT_EQ(in2.gcount(), 3u);
  EXPECT_EQ(buf[2], 3);
  in2.Seek(4);
  EXPECT_TRUE(in2.fail());

  std::uint8_t room[4] = {};
  bin::omemstream out(room, sizeof room);
  out << std::uint16_t{0x0201};
  EXPECT_TRUE(out.good());
  // Two of the four bytes are free, so the number does not fit. Nothing of it is written and the
  // position stays at 2.
  out << std::uint32_t{0xFFFFFFFF};
  EXPECT_TRUE(out.fail());
  EXPECT_EQ(room[2], 0);
  EXPECT_EQ(out.Tell(), 2);
}

TEST(MemoryStreams, ReadFieldsAndTextsInPlace) {
  // "Zü" in UTF-8, a bad byte, a number, a narrow text, then a text whose
  // NUL is missing.
  const std::uint8_t mem[] = {'Z', 0xC3, 0xBC, 0, 0xFF, 'a', 0, 0x01, 0x02, 'o', 'k', 0, 'c', 'u', 't'};
  bin::imemstream in(mem, sizeof mem);
  in.SetCodePage(65001);
  std::wstring first, second;
  std::uint16_t number = 0;
  std::string narrow;
  bin::ReadWideString(in, first);
  bin::ReadWideString(in, second);
  in >> number >> narrow;
  ASSERT_TRUE(in.good());
  EXPECT_EQ(first, L"Z\u00fc");
  // 0xFF cannot occur in UTF-8 and becomes the replacement character; the rest of the text is kept
  // and the stream stays good.
  EXPECT_EQ(second, L"\uFFFDa");
  EXPECT_EQ(number, 0x0201);
  EXPECT_EQ(narrow, "ok");
  // The four fields take 4, 3, 2 and 3 bytes, which leaves the three bytes of the unterminated
  // text.
  EXPECT_EQ(in.Tell(), 12);
  EXPECT_FALSE(in.eof());
  std::wstring kept = L"kept";
  bin::ReadWideString(in, kept);
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(kept, L"kept");

  // The last byte read sets the end; reading on fails and keeps the value.
  const std::uint8_t two[] = {'x', 0};
  bin::imemstream end(two, sizeof two);
  std::string x;
  end >> x;
  EXPECT_TRUE(end.good());
  EXPECT_TRUE(end.eof());
  std::uint8_t byte = 9;
  end >> byte;
  EXPECT_TRUE(end.fail());
  EXPECT_EQ(byte, 9);
  // Seeking back clears the end and reads again.
  end.clear();
  end.Seek(0);
  EXPECT_FALSE(end.eof());
  end >> byte;
  EXPECT_EQ(byte, 'x');
  EXPECT_EQ(end.Remaining(), 1);

  // No memory at all: every read fails.
  bin::imemstream none(nullptr, 5);
  // A null pointer counts as zero bytes, whatever length is given with it.
  EXPECT_EQ(none.Remaining(), 0);
  none >> byte;
  EXPECT_TRUE(none.fail());
}

}  // namespace
