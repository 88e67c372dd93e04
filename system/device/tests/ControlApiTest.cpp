// The control API's table: the parameter checks every request passes, and
// the device serving exactly the table's verbs.
#include "device/ControlApi.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <set>
#include <string>

#include "device/tests/DeviceHarness.h"

namespace platform::device {
namespace {

using nlohmann::json;

// Calls CheckArgs directly with each verb's declared parameters, with no device running. Each case
// pairs the arguments with the exact sentence expected, so any change to a message's wording or to
// a bound makes a case fail here.
TEST(ControlApi, EachParameterIsCheckedWithASentence) {
  // A well-formed pen event that fills the input batches, so in each batch case only the part
  // under test is wrong.
  const json pen = {{"type", "pen"}, {"action", "down"}, {"x", 1}, {"y", 2}};
  struct Case {
    ApiVerb verb;
    json args;
    std::string fault;  // empty: accepted
  } cases[] = {
      {ApiVerb::kTap, {{"x", 1}, {"y", 2}}, ""},
      {ApiVerb::kTap, {{"x", 1}}, "'y' must be an integer"},
      {ApiVerb::kTap, {{"x", "1"}, {"y", 2}}, "'x' must be an integer"},
      {ApiVerb::kTap, {{"x", 1.5}, {"y", 2}}, "'x' must be an integer"},
      {ApiVerb::kTap, {{"x", 100001}, {"y", 2}}, "'x' is out of range"},
      {ApiVerb::kTap, {{"x", -100001}, {"y", 2}}, "'x' is out of range"},
      {ApiVerb::kTap, {{"x", 18446744073709551615ull}, {"y", 2}}, "'x' is out of range"},
      {ApiVerb::kTap, json::array({1, 2}), "the parameters are not a JSON object"},
      {ApiVerb::kDrag, {{"x1", 1}, {"y1", 2}, {"x2", 3}}, "'y2' must be an integer"},
      {ApiVerb::kPen, {{"action", "press"}, {"x", 1}, {"y", 2}}, "'action' is down, move or up"},
      {ApiVerb::kPen, {{"action", "move"}, {"x", 1}, {"y", 2}}, ""},
      {ApiVerb::kKey, {{"name", "Up"}}, ""},
      {ApiVerb::kKey, {{"name", "Nope"}}, "there is no key named 'Nope'"},
      {ApiVerb::kKey, {{"name", 5}}, "'name' must be a string"},
      {ApiVerb::kButton, {{"name", "App1"}, {"holdMs", 10001}}, "'holdMs' is 0 to 10000"},
      {ApiVerb::kButton, {{"name", "App1"}, {"holdMs", -1}}, "'holdMs' is 0 to 10000"},
      {ApiVerb::kButton, {{"name", "App1"}, {"holdMs", 10000}, {"state", "down"}}, ""},
      {ApiVerb::kButton, {{"name", "App1"}, {"state", "pressed"}}, "'state' is down or up"},
      {ApiVerb::kLaunch, {{"path", "\\a.exe"}}, ""},
      {ApiVerb::kLaunch, {{"args", "x"}}, "'path' must be a string"},
      {ApiVerb::kLaunch, {{"path", "\\a.exe"}, {"args", 3}}, "'args' must be a string"},
      {ApiVerb::kProcess, {{"pid", "42"}}, ""},
      {ApiVerb::kProcess, {{"pid", "0"}}, "'pid' must be a process id"},
      {ApiVerb::kProcess, {{"pid", "-3"}}, "'pid' must be a process id"},
      {ApiVerb::kProcess, {{"pid", "12abc"}}, "'pid' must be a process id"},
      {ApiVerb::kProcess, {{"pid", "99999999999999999999"}}, "'pid' must be a process id"},
      {ApiVerb::kProcess, json::object(), "'pid' must be a process id"},
      {ApiVerb::kInput, {{"stream", "s"}, {"seq", 1}, {"events", json::array({pen})}}, ""},
      {ApiVerb::kInput, {{"stream", ""}, {"seq", 1}, {"events", json::array()}}, "'stream' is 1 to 64 characters"},
      {ApiVerb::kInput,
       {{"stream", std::string(65, 's')}, {"seq", 1}, {"events", json::array()}},
       "'stream' is 1 to 64 characters"},
      {ApiVerb::kInput, {{"stream", "s"}, {"seq", 0}, {"events", json::array()}}, "'seq' must be a positive integer"},
      {ApiVerb::kInput, {{"stream", "s"}, {"seq", -1}, {"events", json::array()}}, "'seq' must be a positive integer"},
      {ApiVerb::kInput, {{"stream", "s"}, {"seq", 1}, {"events", "pen"}}, "'events' must be an array"},
      {ApiVerb::kInput,
       {{"stream", "s"}, {"seq", 1}, {"events", json::array({pen, 7})}},
       "each event must be a JSON object"},
      {ApiVerb::kInput,
       {{"stream", "s"}, {"seq", 1}, {"events", json::array({{{"type", "mouse"}}})}},
       "'type' is pen, key or button"},
      {ApiVerb::kInput,
       {{"stream", "s"}, {"seq", 1}, {"events", json::array({{{"type", "key"}, {"name", "Up"}}})}},
       "'state' is down or up"},
      {ApiVerb::kInput,
       {{"stream", "s"}, {"seq", 1}, {"events", json::array({{{"type", "pen"}, {"action", "up"}, {"x", 1}}})}},
       "'y' must be an integer"},
      {ApiVerb::kInput,
       {{"stream", "s"}, {"seq", 1}, {"events", json(std::vector<json>(257, pen))}},
       "a batch carries at most 256 events"},
  };
  for (const Case& c : cases) {
    // CheckArgs gives an optional sentence, which is empty when the arguments pass. value_or("")
    // turns a pass into the empty string, so accepted and refused cases compare the same way.
    const auto fault = CheckArgs(DeclarationOf(c.verb).params, c.args);
    // The verb's name and the dumped arguments in the message show which case failed.
    EXPECT_EQ(fault.value_or(""), c.fault) << DeclarationOf(c.verb).name << " " << c.args.dump();
  }
}

// Checks the served list against kApiVerbs. The list has the table's count, every name is
// distinct, and every name resolves through FindVerb, so each declared verb appears exactly once.
TEST(ControlApi, TheServedListNamesEveryVerbOnceWithItsAddress) {
  const json list = VerbsJson()["verbs"];
  ASSERT_EQ(list.size(), kApiVerbs.size());
  std::set<std::string> names;
  for (const json& verb : list) {
    // Assigning to std::string converts the JSON value, and a name that is not a string throws
    // here.
    const std::string name = verb["name"];
    EXPECT_TRUE(names.insert(name).second) << name;
    // The address comes from the name alone: tap is served at /api/tap.
    EXPECT_EQ(verb["path"], "/api/" + name);
    const VerbDeclaration* declared = FindVerb(name);
    ASSERT_NE(declared, nullptr) << name;
    // Only two methods are told apart: anything not kGet must be written as POST.
    EXPECT_EQ(verb["method"], declared->method == HttpMethod::kGet ? "GET" : "POST");
    EXPECT_EQ(verb["params"].size(), declared->params.size());
  }
  // Indexing by the enum's value needs the list to follow ApiVerb's order, so kTap's place in the
  // enum is its place in the list.
  const json tap = list[static_cast<std::size_t>(ApiVerb::kTap)];
  // Spells out one parameter's JSON form: x is a required integer from -100000 to 100000. The
  // cases above test the same bounds, where 100001 is refused as out of range.
  EXPECT_EQ(tap["params"][0],
            json({{"name", "x"}, {"required", true}, {"type", "integer"}, {"min", -100000}, {"max", 100000}}));
  // An unknown name gives a null pointer, not some default verb.
  EXPECT_EQ(FindVerb("nothing"), nullptr);
}

// The device serves the table: the list it sends is the table's, every verb
// has its route, a bad request is answered 400 with its sentence and leaves
// the program untouched, and an address outside the table is 404.
TEST(ControlApi, TheDeviceServesTheTableAndInjectsNothingFromABadRequest) {
  testing::DeviceHarness device;
  ASSERT_TRUE(device.Started());
  // The running device must send exactly the in-process VerbsJson(), so what it serves and what
  // this test checks are the same table.
  EXPECT_EQ(device.Call(ApiVerb::kVerbs), VerbsJson());
  // The command line names class Alpha and the rectangle 0,26 to 120,320. The point 60,100 used
  // below lies inside it, since 0≤60≤120 and 26≤100≤320. A nonzero pid means the launch was
  // answered.
  ASSERT_NE(device.Launch("class=Alpha color=FF0000 rect=0,26,120,320"), 0);
  // The window appears in another process some time later, so the test waits until the list holds
  // exactly one window before tapping.
  ASSERT_TRUE(device.WaitFor([](const json& windows) { return windows.size() == 1; }));

  // Uses a plain client rather than the harness's calls, so each bad body goes out exactly as
  // written.
  httplib::Client client("127.0.0.1", device.Port());
  client.set_read_timeout(10);
  const httplib::Headers token{{"X-Voltora-Token", device.Token()}};
  // A pen-down inside Alpha's rectangle. It comes first in the refused batch, so a batch applied
  // even in part would tap the window.
  const json tapAt = {{"type", "pen"}, {"action", "down"}, {"x", 60}, {"y", 100}};
  struct Case {
    const char* path;
    std::string body;
    std::string fault;
  } cases[] = {
      {"/api/tap", R"({"x": 60})", "'y' must be an integer"},
      {"/api/tap", R"({"x": "60; rm -rf /", "y": 100})", "'x' must be an integer"},
      {"/api/pen", R"({"action": "tap", "x": 60, "y": 100})", "'action' is down, move or up"},
      {"/api/key", R"({"name": "Up\"}"})", "there is no key named 'Up\"}'"},
      {"/api/input",
       json{{"stream", "bad"}, {"seq", 1}, {"events", json::array({tapAt, {{"type", "pen"}, {"action", "up"}}})}}
           .dump(),
       "'x' must be an integer"},
      {"/api/tap", "[60, 100]", "the body is not a JSON object"},
  };
  // Each bad POST must get 400 and a body that is exactly {"error": sentence}. Parsing with
  // exceptions off gives a discarded value for a body that is not JSON, so the comparison fails
  // instead of throwing.
  for (const Case& c : cases) {
    auto result = client.Post(c.path, token, c.body, "application/json");
    ASSERT_TRUE(result) << c.path;
    EXPECT_EQ(result->status, 400) << c.path << " " << c.body;
    EXPECT_EQ(json::parse(result->body, nullptr, false), json({{"error", c.fault}})) << c.path << " " << c.body;
  }
  // The query decodes to pid "1;ls", which the pid check refuses just as it refuses "12abc".
  auto process = client.Get("/api/process?pid=1%3Bls", token);
  ASSERT_TRUE(process);
  EXPECT_EQ(process->status, 400);
  // An address outside the table is 404, not 400, even with a valid token and body.
  auto unknown = client.Post("/api/teleport", token, "{}", "application/json");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  // A GET to a POST verb is also 404, so routes are matched on method as well as path.
  auto wrongMethod = client.Get("/api/tap", token);
  ASSERT_TRUE(wrongMethod);
  EXPECT_EQ(wrongMethod->status, 404);
  // The refused batch held a pen down at 60,100: had any of it been applied
  // the window would have been tapped. It was not; a good tap still is.
  EXPECT_EQ(device.WindowOf("Alpha")["title"], "Alpha");
  // A valid tap at the same point turns the title into "tapped 60,100". This shows the point does
  // hit the window, which is what gives the check above its meaning.
  ASSERT_TRUE(device.Call(ApiVerb::kTap, json{{"x", 60}, {"y", 100}}));
  EXPECT_TRUE(device.WaitFor([](const json& windows) { return windows[0]["title"] == "tapped 60,100"; }))
      << device.Windows().dump();

  // Every verb has its route: none of them is 404 (a POST without its
  // parameters is 400, one without any is left alone since it acts).
  for (const VerbDeclaration& declared : kApiVerbs) {
    // Skips GET verbs and POST verbs with no parameters, because an empty body would pass their
    // checks and the call would act on the device.
    if (declared.method != HttpMethod::kPost || declared.params.empty()) continue;
    // An empty object leaves out the required parameters, so a routed verb answers 400, where a
    // missing route would answer 404.
    auto result = client.Post(PathOf(declared).c_str(), token, "{}", "application/json");
    ASSERT_TRUE(result) << declared.name;
    EXPECT_EQ(result->status, 400) << declared.name;
  }
}

}  // namespace
}  // namespace platform::device
