// Flat JSON records: read-overwrite, all-or-nothing refusal, exact float round trips.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"

using namespace quellix::platform;

namespace {

// Checks a table that ties JSON keys to struct members, in both directions. Rec has members of
// four kinds, bool, int, float and string, and recFields() hands the tests one shared table for
// it. A read takes text to a record and puts its refusals in a Log, a write takes a record to
// text, and the round-trip tests chain the two. Tests that must show what a read left alone start
// from nonDefault(), because a fresh Rec could hide a member that was reset.
struct Rec {
    bool Passed = false;
    int Level_type = 1;
    int Amo = 45;
    float Track_speed = 0.25f;
    float Rocket_Time = 0.f;
    bool use_Rocket = false;
    std::string MineLevel = "1@1,1,1";
    std::string planet;

    // Compares member by member with ==, so -0.0f equals 0.0f and a NaN does not equal itself.
    // Tests that need the exact float compare bit patterns instead.
    bool operator==(const Rec&) const = default;
};

const JsonFields<Rec>& recFields() {
    // Built on the first call and then shared. The order of the entries is the order in which
    // write() puts the keys, and the exact-text test depends on it.
    static const JsonFields<Rec> f{
        {"Passed", &Rec::Passed},
        {"Level_type", &Rec::Level_type},
        {"Amo", &Rec::Amo},
        field("Track_speed", &Rec::Track_speed),
        {"Rocket_Time", &Rec::Rocket_Time},
        {"use_Rocket", &Rec::use_Rocket},
        {"MineLevel", &Rec::MineLevel},
        {"planet", &Rec::planet},
    };
    return f;
}

// A record far from the defaults, so that any change a refused text made would show.
Rec nonDefault() {
    Rec r;
    r.Passed = true;
    r.Level_type = 3;
    r.Amo = 12;
    r.Track_speed = 0.75f;
    r.Rocket_Time = 9.5f;
    r.use_Rocket = true;
    r.MineLevel = "3@0,10";
    r.planet = "mars";
    return r;
}

TEST(JsonRecordTest, PresentKeysOverwriteAbsentKeepUnknownIgnored) {
    Rec r = nonDefault();
    Log log;
    ASSERT_TRUE(recFields().read(
        R"({"Level_type":1,"Rocket_Time":120.0,"use_Rocket":false,"planet":"jupiter",
            "Unknown":5,"Nested":{"Amo":1,"deep":[1,{"x":null}]},"List":[true,"a"],"Empty":{}})",
        r, log));
    // Level_type 1 and use_Rocket false are also the defaults of Rec, so this shows that a present
    // key is applied even when it carries a default. The absent keys keep the values of
    // nonDefault() and do not fall back to the defaults.
    Rec want = nonDefault();
    want.Level_type = 1;
    want.Rocket_Time = 120.f;
    want.use_Rocket = false;
    want.planet = "jupiter";
    EXPECT_EQ(r, want);  // Amo stays 12: the nested "Amo" belongs to an unknown key
    EXPECT_TRUE(log.lines().empty());

    // An object with no keys is a valid read that changes nothing. r carries over from the read
    // above, which is why Amo is still 12 below.
    EXPECT_TRUE(recFields().read("{}", r, log));
    EXPECT_TRUE(recFields().read(" { \"Level_type\" : 4 } ", r, log));
    EXPECT_EQ(r.Level_type, 4);
    EXPECT_EQ(r.Amo, 12);
}

TEST(JsonRecordTest, AcceptedNumberAndStringForms) {
    struct Case {
        const char* text;
        Rec (*expect)();
    } cases[] = {
        {R"({"Amo":2.0})", [] { Rec r; r.Amo = 2; return r; }},
        {R"({"Amo":1e3})", [] { Rec r; r.Amo = 1000; return r; }},
        {R"({"Amo":-0.0})", [] { Rec r; r.Amo = 0; return r; }},
        {R"({"Amo":-2147483648})", [] { Rec r; r.Amo = INT_MIN; return r; }},
        {R"({"Amo":2147483647})", [] { Rec r; r.Amo = INT_MAX; return r; }},
        {R"({"Amo":1,"Amo":7})", [] { Rec r; r.Amo = 7; return r; }},  // the last one counts
        {R"({"Track_speed":2})", [] { Rec r; r.Track_speed = 2.f; return r; }},
        {R"({"Track_speed":18446744073709551615})", [] { Rec r; r.Track_speed = 18446744073709551615.f; return r; }},
        {R"({"Track_speed":1e-50})", [] { Rec r; r.Track_speed = 0.f; return r; }},
        {R"({"Track_speed":0.1})", [] { Rec r; r.Track_speed = 0.1f; return r; }},
        {R"({"planet":"M\u00fcnchen \"q\" \\ \n\t\ud83d\ude80"})",
         [] { Rec r; r.planet = "M\xC3\xBCnchen \"q\" \\ \n\t\xF0\x9F\x9A\x80"; return r; }},
        {R"({"planet":""})", [] { Rec r; r.planet = ""; return r; }},
    };
    for (const Case& c : cases) {
        // Starting at the defaults makes 1e-50 a real check: it lies below the smallest float,
        // about 1.4e-45, so it rounds to 0 and must replace 0.25. An integer key also takes
        // spellings with a whole value, such as 2.0 or 1e3.
        Rec r;
        Log log;
        EXPECT_TRUE(recFields().read(c.text, r, log)) << c.text << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_EQ(r, c.expect()) << c.text;
    }
}

TEST(JsonRecordTest, RefusedTextsLeaveTheWholeRecordUnchanged) {
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "the text is empty"},
        {" \n\t ", "the text is empty"},
        {"[1,2]", "not a JSON object"},
        {"5", "not a JSON object"},
        {"\"planet\"", "not a JSON object"},
        {"null", "not a JSON object"},
        {"{", "parse error"},
        {R"({"Amo":})", "parse error"},
        {R"({"Amo":45,})", "parse error"},
        {R"({"Amo":45} {"Amo":1})", "parse error"},
        {R"({'Amo':45})", "parse error"},
        {"{\"planet\":\"\xFF\"}", "parse error"},  // not UTF-8
        {R"({"Amo":"45"})", "key \"Amo\" expects an integer, not a string"},
        {R"({"Amo":1.5})", "key \"Amo\" expects an integer, not the number 1.5"},
        {R"({"Amo":1e10})", "key \"Amo\" expects an integer, not the number 1e10"},
        {R"({"Amo":3000000000})", "key \"Amo\" expects an integer, not the number 3000000000, outside the 32-bit range"},
        {R"({"Amo":-2147483649})", "outside the 32-bit range"},
        {R"({"Amo":true})", "key \"Amo\" expects an integer, not true"},
        {R"({"Amo":null})", "key \"Amo\" expects an integer, not null"},
        {R"({"Amo":[45]})", "key \"Amo\" expects an integer, not an array"},
        {R"({"Amo":{"v":45}})", "key \"Amo\" expects an integer, not an object"},
        {R"({"Passed":1})", "key \"Passed\" expects true or false, not a number"},
        {R"({"Passed":"true"})", "key \"Passed\" expects true or false, not a string"},
        {R"({"planet":5})", "key \"planet\" expects a string, not a number"},
        {R"({"planet":null})", "key \"planet\" expects a string, not null"},
        {R"({"Track_speed":"0.5"})", "key \"Track_speed\" expects a number, not a string"},
        {R"({"Track_speed":1e39})", "key \"Track_speed\" expects a number, not the number 1e39, too large for a float"},
        // Good keys before the bad one must not be applied either.
        {R"({"Amo":10,"planet":"x","Passed":false,"Level_type":"bad"})", "key \"Level_type\" expects an integer"},
        {R"({"Amo":10,"planet":"x","Passed":false)", "parse error"},
    };
    for (const Case& c : cases) {
        Rec r = nonDefault();
        Log log;
        EXPECT_FALSE(recFields().read(c.text, r, log)) << c.text;
        // In the row with the bad Level_type, Amo 10, planet "x" and Passed false come first, yet
        // the record must still hold 12, "mars" and true. So no value may show in the record
        // unless the whole text is accepted.
        EXPECT_EQ(r, nonDefault()) << c.text;
        // This is an ASSERT because the checks below index lines()[0], which an empty log does not
        // have.
        ASSERT_EQ(log.lines().size(), 1u) << c.text;
        EXPECT_NE(log.lines()[0].find("JSON text refused (the record is unchanged): "), std::string::npos);
        EXPECT_NE(log.lines()[0].find(c.message), std::string::npos) << c.text << " -> " << log.lines()[0];
    }
}

TEST(JsonRecordTest, WritesEveryFieldInOrderWithFloatPoint) {
    Rec r;
    r.Rocket_Time = 120.f;
    r.planet = "say \"hi\"\\\n\x01";
    EXPECT_EQ(recFields().write(r),
              R"({"Passed":false,"Level_type":1,"Amo":45,"Track_speed":0.25,"Rocket_Time":120.0,)"
              R"("use_Rocket":false,"MineLevel":"1@1,1,1","planet":"say \"hi\"\\\n\u0001"})");

    struct FloatCase {
        float v;
        const char* text;
    } floats[] = {
        {120.f, "120.0"}, {1.5f, "1.5"}, {0.f, "0.0"}, {-0.f, "-0.0"}, {0.1f, "0.1"}, {-3.f, "-3.0"},
        {1e30f, "1e+30"}, {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"}, {16777216.f, "16777216.0"},
    };
    for (const FloatCase& c : floats) {
        Rec f;
        f.Track_speed = c.v;
        const std::string text = recFields().write(f);
        // The comma after the value stops a longer number from matching by its prefix, as 1.55
        // would for 1.5. It is there because Track_speed is not the last field.
        EXPECT_NE(text.find(std::string("\"Track_speed\":") + c.text + ","), std::string::npos) << text;
        Rec back = nonDefault();
        Log log;
        ASSERT_TRUE(recFields().read(text, back, log)) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.Track_speed), std::bit_cast<std::uint32_t>(c.v)) << c.text;
    }
}

TEST(JsonRecordTest, WriteThenReadGivesTheSameRecordBitForBit) {
    std::mt19937 rng(17);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::uniform_int_distribution<int> ints(INT_MIN, INT_MAX);
    for (int i = 0; i < 50000; ++i) {
        Rec r;
        // Random bit patterns reach every exponent, subnormals included; skip inf/nan.
        float a, b;
        // A pattern whose eight exponent bits are all ones is an infinity or a NaN. write() turns
        // those into null, which read() refuses, so such draws are thrown away and repeated.
        do a = std::bit_cast<float>(bits(rng)); while (!std::isfinite(a));
        do b = std::bit_cast<float>(bits(rng)); while (!std::isfinite(b));
        r.Track_speed = a;
        r.Rocket_Time = b;
        r.Amo = ints(rng);
        r.Passed = i % 2;
        // The count constructor keeps the zero byte that i = 0 gives, where a C string would end
        // at it. The three bytes after it are the euro sign, which adds multi-byte UTF-8 to the
        // same string.
        r.planet = std::string(1, static_cast<char>(i % 128)) + "\xE2\x82\xAC";  // every ASCII byte, control ones too
        const std::string text = recFields().write(r);
        Rec back = nonDefault();
        Log log;
        ASSERT_TRUE(recFields().read(text, back, log)) << text;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back.Track_speed), std::bit_cast<std::uint32_t>(a)) << text;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back.Rocket_Time), std::bit_cast<std::uint32_t>(b)) << text;
        ASSERT_EQ(back.Amo, r.Amo);
        ASSERT_EQ(back.planet, r.planet);
        ASSERT_EQ(back.Passed, r.Passed);
    }
}

TEST(JsonRecordTest, ValuesJsonCannotHoldAreReportedOnWrite) {
    Rec r;
    r.Track_speed = std::numeric_limits<float>::quiet_NaN();
    r.Rocket_Time = std::numeric_limits<float>::infinity();
    // Good UTF-8 (C3 BC) stands beside four faults: FF, which UTF-8 does not use; C3 without its
    // continuation byte; C0 AF, a two-byte spelling of the slash; and ED A0 80, which encodes the
    // surrogate U+D800.
    r.planet = "ok \xC3\xBC bad \xFF\xC3 overlong \xC0\xAF surrogate \xED\xA0\x80";
    Log log;
    const std::string text = recFields().write(r, &log);
    EXPECT_TRUE(log.contains("JSON write: field \"Track_speed\" is not a finite number; written as null"));
    EXPECT_TRUE(log.contains("JSON write: field \"Rocket_Time\" is not a finite number"));
    EXPECT_TRUE(log.contains("JSON write: field \"planet\" is not valid UTF-8"));
    // Still well-formed JSON, just not a readable record until the numbers are fixed.
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << text;
    EXPECT_TRUE(parsed["Track_speed"].is_null());
    // Each bad byte becomes its own U+FFFD (EF BF BD): two for FF C3, two for C0 AF and three for
    // ED A0 80. The valid C3 BC is kept.
    EXPECT_EQ(parsed["planet"].get<std::string>(),
              "ok \xC3\xBC bad \xEF\xBF\xBD\xEF\xBF\xBD overlong \xEF\xBF\xBD\xEF\xBF\xBD surrogate "
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    Rec back;
    // The planet text is valid again by now; it is the nulls written for the two floats that make
    // this read fail.
    EXPECT_FALSE(recFields().read(text, back, log));
}

TEST(JsonRecordDeathTest, KeyDeclaredTwiceStopsAtOnce) {
    // The repeated entry points at a different member, so it is the key text that has to be unique
    // within a table.
    EXPECT_DEATH(
        { JsonFields<Rec> f({{"Amo", &Rec::Amo}, {"planet", &Rec::planet}, {"Amo", &Rec::Level_type}}); },
        "JSON field \"Amo\" is declared twice");
}

}  // namespace
