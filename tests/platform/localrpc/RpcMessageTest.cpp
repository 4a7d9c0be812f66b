/*
 * Round-trips values through RpcWriter and RpcReader and pins the wire format the two share.
 * Writer calls append to one byte buffer that a reader then consumes from front to back, and each
 * get either takes a whole value or fails. The tests cover exact read-back of every kind of value,
 * little-endian byte order, and input that is cut short or claims more than it holds.
 */
#include "RpcMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RpcMessage, ValuesReadBackAsWritten)
{
    RpcWriter w;
    w.putByte(0xfe);
    w.putInt32(-7);
    w.putInt64(std::numeric_limits<int64_t>::min());
    w.putDouble(1280.9);
    w.putDouble(std::numeric_limits<double>::quiet_NaN());
    w.putString(u"h\u00e9\u4e2d\U0001F600");
    w.putString(u"");
    w.putNullString();

    RpcReader r(w.bytes().data(), w.bytes().size());
    uint8_t b = 0;
    int32_t i = 0;
    int64_t l = 0;
    double d = 0, nan = 0;
    // The out values start as the opposite of what they should end up holding, "x" and flipped
    // flags, so each check proves the reader wrote them.
    std::u16string s1, s2 = u"x", s3 = u"x";
    bool null1 = true, null2 = true, null3 = false;
    ASSERT_TRUE(r.getByte(&b) && r.getInt32(&i) && r.getInt64(&l) && r.getDouble(&d) && r.getDouble(&nan));
    ASSERT_TRUE(r.getString(&s1, &null1) && r.getString(&s2, &null2) && r.getString(&s3, &null3));
    // Every value written has been consumed, with no byte left over.
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(b, 0xfe);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(l, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(d, 1280.9);
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_EQ(s1, u"h\u00e9\u4e2d\U0001F600");
    EXPECT_FALSE(null1);
    // Empty and null differ on the wire; both read as an empty string.
    EXPECT_EQ(s2, u"");
    EXPECT_FALSE(null2);
    EXPECT_EQ(s3, u"");
    EXPECT_TRUE(null3);
}

TEST(RpcMessage, LittleEndianOnTheWire)
{
    RpcWriter w;
    w.putInt32(0x01020304);
    w.putString(u"A");
    const std::vector<uint8_t> expected = { 4, 3, 2, 1, 1, 1, 0, 0, 0, 'A', 0 };
    EXPECT_EQ(w.bytes(), expected);
}

TEST(RpcMessage, TruncatedOrLyingInputFailsAndLeavesOutValuesAlone)
{
    RpcWriter w;
    w.putString(u"camera");
    const std::vector<uint8_t> whole = w.bytes();
    // Every prefix of the encoding is refused, from zero bytes up to one byte short of the whole.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        RpcReader r(whole.data(), cut);
        std::u16string s = u"untouched";
        EXPECT_FALSE(r.getString(&s)) << cut;
        EXPECT_EQ(s, u"untouched") << cut;
    }
    // A count far beyond the bytes that follow is refused, not allocated.
    const std::vector<uint8_t> lying = { 1, 0xff, 0xff, 0xff, 0x7f, 'a', 0 };
    RpcReader r(lying.data(), lying.size());
    std::u16string s;
    EXPECT_FALSE(r.getString(&s));
    const std::vector<uint8_t> badFlag = { 2, 0, 0, 0, 0 };
    RpcReader r2(badFlag.data(), badFlag.size());
    EXPECT_FALSE(r2.getString(&s));
    int64_t v = 42;
    // The reader sees min(7, 5) = 5 bytes, fewer than the 8 an int64 needs, so the read fails and
    // v keeps 42.
    RpcReader r3(badFlag.data(), 7 > badFlag.size() ? badFlag.size() : 7);
    EXPECT_FALSE(r3.getInt64(&v));
    EXPECT_EQ(v, 42);
}
