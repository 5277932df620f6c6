// The remote table client: the statements it writes, the forms it posts, its answers and
// failures, and what a scene load does to a request in flight.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "services/ServicesFixture.h"
#include "services/_data.h"
#include "services/_insert.h"
#include "services/_select.h"
#include "services/_update.h"

namespace quellix {
namespace {

using testing::ServicesFixture;

// The statement builders need no engine or server, so their text is compared directly.
TEST(TableStatements, ShapesAndQuoting) {
    struct Case {
        std::string built, expected;
    };
    // Columns keep the order they are given in. A quote or backslash in a value is doubled; a
    // single trailing backslash could otherwise escape the closing quote. An empty order column
    // drops the whole ORDER BY, even when "ASC" is passed.
    const Case cases[] = {
        {_insert::statement("Quellix", {{"device_id", "abc"}, {"build_name", "x"}}),
         "INSERT INTO `Quellix`(device_id,build_name) VALUES ('abc','x')"},
        {_insert::statement("Quellix", {{"device_name", "O'Brien"}, {"build_name", "ends\\"}}),
         "INSERT INTO `Quellix`(device_name,build_name) VALUES ('O''Brien','ends\\\\')"},
        {_select::statement("Quellix", {"id", "device_id"}, "WHERE device_id = 'a'", "id", "ASC"),
         "SELECT `id`,`device_id` FROM `Quellix`WHERE device_id = 'a' ORDER BY id ASC"},
        {_select::statement("Quellix", {"id"}, "WHERE device_id = 'a'", "", "ASC"),
         "SELECT `id` FROM `Quellix`WHERE device_id = 'a'"},
        {_update::statement("Quellix", {{"total_minute", "1.5"}, {"last_time", "it's"}}, "WHERE device_id = 'a'"),
         "UPDATE `Quellix` SET `total_minute`='1.5',`last_time`='it''s' WHERE device_id = 'a'"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
    // The input a\'b becomes a\\''b: each of the two characters is doubled on its own.
    EXPECT_EQ(_data::quote("a\\'b"), "a\\\\''b");
}

TEST(TableAnswers, JsonArrayYieldsEachRowOrNothing) {
    struct Case {
        std::string answer;
        std::vector<std::string> rows;
    };
    // Rows come back as text written anew from the parsed JSON, so keys are sorted: device_id
    // precedes id although the answer had them the other way round. An error string, broken JSON,
    // a bare array or a missing key gives an empty list, not a failure.
    const Case cases[] = {
        {"{\"Items\": []}", {}},
        {"{\"Items\": [{\"id\":1},{\"id\":2,\"device_id\":\"x\"}]}", {"{\"id\":1}", "{\"device_id\":\"x\",\"id\":2}"}},
        {"{\"Items\": \"Error: no such table\"}", {}},
        {"{\"Items\": not json}", {}},
        {"[1,2]", {}},
        {"{\"Other\": [1]}", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(_data::_json_array(c.answer, "Items"), c.rows) << c.answer;
}

// Collects what the callbacks deliver, so a test can wait for either outcome and then check that
// the other list stayed empty.
class TableClient : public ServicesFixture {
protected:
    std::vector<std::string> completed, failed;
    int updatesDone = 0, updatesFailed = 0;
    // The callback holds a pointer to the fixture and appends, so answers of several requests
    // gather in one list.
    _insert::Delegate onDone() {
        return [this](const std::string& s) { completed.push_back(s); };
    }
    _insert::Delegate onFail() {
        return [this](const std::string& s) { failed.push_back(s); };
    }
};

TEST_F(TableClient, InsertPostsTheFormInOrderAndHandsBackTheBody) {
    server.setAnswer("OK 1");
    auto* r = _insert::insert(engine, "QuellixSessions", {{"device_id", "d'1"}, {"status", "win"}}, onDone(), onFail());
    EXPECT_TRUE(r->loading);
    EXPECT_TRUE(completed.empty()) << "callbacks come in a later frame";
    ASSERT_TRUE(runUntil([&] { return !completed.empty() || !failed.empty(); }));
    EXPECT_EQ(completed, std::vector<std::string>{"OK 1"});
    // The raw body is needed to check field order, since forms() keeps the fields in a map sorted
    // by key.
    const auto raw = server.rawBodies();
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].rfind("PROC=INSERT&DB=GameDB&SQL=", 0), 0u) << raw[0];
    EXPECT_EQ(server.forms()[0].at("SQL"), "INSERT INTO `QuellixSessions`(device_id,status) VALUES ('d''1','win')");
    EXPECT_TRUE(engine.log().contains(server.url()));
    EXPECT_TRUE(engine.log().contains("OK 1"));
    // The request object is still allowed to exist in the frame of its callback; one more frame
    // must remove it.
    frame();
    EXPECT_EQ(engine.findByName("_insert"), nullptr) << "the request object goes after its callback";
}

TEST_F(TableClient, SelectWrapsTheRowsAndTwoRequestsRunApart) {
    server.setAnswer("[{\"id\":\"3\"}]");
    auto* a = _select::select(engine, "Quellix", {"id"}, "WHERE device_id = 'a'", "id", "ASC", onDone(), onFail());
    // Posted while the first request is still in flight. Both get the same answer, so the check on
    // completed holds whichever finishes first.
    auto* b = _select::select(engine, "Quellix", {"id"}, "WHERE device_id = 'b'", "", "", onDone(), onFail());
    EXPECT_NE(&a->gameObject(), &b->gameObject());
    ASSERT_TRUE(runUntil([&] { return completed.size() + failed.size() == 2; }));
    // The select wraps the bare array from the server in an object under "Items", the key
    // _json_array is then asked for. The log shows the answer unwrapped.
    EXPECT_EQ(completed, (std::vector<std::string>{"{\"Items\": [{\"id\":\"3\"}]}", "{\"Items\": [{\"id\":\"3\"}]}"}));
    EXPECT_EQ(_data::_json_array(completed[0], "Items"), std::vector<std::string>{"{\"id\":\"3\"}"});
    EXPECT_TRUE(engine.log().contains("Result : [{\"id\":\"3\"}]"));
    server.setAnswer("[]");
    // Without this the wait below would end at once on the two earlier answers.
    completed.clear();
    _select::select(engine, "Quellix", {"id"}, "WHERE device_id = 'c'", "", "", onDone(), onFail());
    ASSERT_TRUE(runUntil([&] { return !completed.empty(); }));
    EXPECT_EQ(completed[0], "{\"Items\": []}");
    EXPECT_TRUE(_data::_json_array(completed[0], "Items").empty());
}

TEST_F(TableClient, ASceneLoadBeforeTheAnswerRunsNoCallbackButThePostArrives) {
    // The server records a form on arrival and only then waits the 300 ms, so the post can be
    // counted while its answer is still pending.
    server.setAnswer("[]", 300);
    _update::update(engine, "Quellix", {{"loses", "2"}}, "WHERE device_id = 'a'", [&] { ++updatesDone; },
                    [&] { ++updatesFailed; });
    frame();
    engine.scenes().load("GameScene");
    frame();
    EXPECT_EQ(engine.findByName("_update"), nullptr);
    ASSERT_TRUE(runUntil([&] { return server.count() == 1; }));
    // Waiting for the web client to go idle makes sure the answer had its chance to trigger a
    // callback before the counters are checked.
    EXPECT_TRUE(runUntil([&] { return web.running() == 0; })) << "the dropped post still runs to its end";
    settle(0.1);
    EXPECT_EQ(updatesDone + updatesFailed, 0);
}

TEST_F(TableClient, TransportFailuresEndInTheFailCallback) {
    struct Case {
        const char* what;
        std::string body;
        int delayMs, status;
        const char* error;
    };
    // Limits are lowered so the cases can pass them quickly: 400 ms against a 2000 ms delay, and
    // 65536 bytes against an answer of 204800.
    platform::WebClient::Settings s;
    s.totalTimeoutMs = 400;
    s.maxAnswerBytes = 64 * 1024;
    web.setSettings(s);
    const Case cases[] = {
        {"no answer in time", "[]", 2000, 200, "Error : "},
        {"answer too large", std::string(200 * 1024, 'x'), 0, 200, "Error : the answer is larger than 65536 bytes"},
        {"server error", "oops", 0, 500, "Error : HTTP 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setAnswer(c.body, c.delayMs, c.status);
        // Both lists are emptied per case; a leftover entry would end the wait before the new
        // request had finished.
        failed.clear();
        completed.clear();
        _insert::insert(engine, "QuellixAds", {{"type", "Interstitial"}}, onDone(), onFail());
        ASSERT_TRUE(runUntil([&] { return !completed.empty() || !failed.empty(); }));
        EXPECT_TRUE(completed.empty());
        // The fail callback gets an empty string; the reason is found only in the log.
        EXPECT_EQ(failed, std::vector<std::string>{""});
        EXPECT_TRUE(engine.log().contains(c.error));
    }
    // Nothing listens at all.
    _server::server_php = "http://127.0.0.1:1/db";
    failed.clear();
    _select::select(engine, "Quellix", {"id"}, "WHERE device_id = 'a'", "", "", onDone(), onFail());
    ASSERT_TRUE(runUntil([&] { return !failed.empty(); }));
}

TEST_F(TableClient, WithStatisticsOffNothingLeavesTheMachine) {
    // Two ways of being off: first the switch is off with an address set, then the switch is on
    // with the address empty.
    for (bool enabled : {false, true}) {
        _server::enabled = enabled;
        if (enabled) _server::server_php.clear();
        failed.clear();
        _insert::insert(engine, "Quellix", {{"device_id", "a"}}, onDone(), onFail());
        // The success callback is left empty. The failure counter is not cleared between passes,
        // so one failure per pass gives the 2 checked at the end.
        _update::update(engine, "Quellix", {{"loses", "1"}}, "WHERE device_id = 'a'", {}, [&] { ++updatesFailed; });
        ASSERT_TRUE(runUntil([&] { return !failed.empty(); }));
        // The wait above watches only the insert, so these frames let the update's failure arrive
        // too.
        runFrames(2);
        EXPECT_EQ(server.count(), 0u);
        // Being switched off still calls the fail callbacks but must not be logged as a transport
        // error.
        EXPECT_FALSE(engine.log().contains("Error : "));
    }
    EXPECT_EQ(updatesFailed, 2);
}

TEST(TableServer, ConfigurationSaysOnceWhetherStatisticsLeaveAndNeverShowsThePassPhrase) {
    struct Case {
        const char* text;
        const char* line;
        bool sending;
    };
    // The third case has no enabled line and follows one that turned sending off, so configure
    // must not carry the old value over.
    const Case cases[] = {
        {"stats.pass_phrase = hunter2\n", "statistics: off (no script address", false},
        {"stats.script_address = https://stats.example/db\nstats.pass_phrase = hunter2\nstats.enabled = no\n",
         "statistics: off (turned off", false},
        {"stats.script_address = https://stats.example/db\nstats.pass_phrase = hunter2\n",
         "statistics: on, sent to https://stats.example/db", true},
    };
    for (const Case& c : cases) {
        // A fresh log for each case keeps an earlier case's line from satisfying or breaking the
        // checks.
        platform::Log log;
        platform::ServiceConfig config;
        config.readText(c.text, "services.cfg", log);
        _server::configure(config, log);
        EXPECT_TRUE(log.contains(c.line)) << c.text;
        EXPECT_EQ(_server::sending(), c.sending);
        // The pass phrase is taken over even when statistics stay off.
        EXPECT_EQ(_server::_encryption_password, "hunter2");
        EXPECT_FALSE(log.contains("hunter2"));
    }
    // These are statics that outlive the test, so later tests would otherwise start with an
    // address and sending on.
    _server::server_php.clear();
    _server::enabled = false;
}

}  // namespace
}  // namespace quellix
