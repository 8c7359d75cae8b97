/*
 * Checks the JSON form of a joint both ways: what jointToJson writes must read back through
 * jointFromJson unchanged, and a faulty document must be refused with a message naming the place
 * and leave the output alone.
 */
#include <gtest/gtest.h>

#include "interaction/joint_description.h"
#include "support/expect_near.h"

namespace sb::test {
namespace {

TEST(JointDescription, ARopeAndAWeldComeBackFromTheirJson) {
    JointDescription rope{JointDescription::Kind::Rope, {0, 0.3f, 0}, {1, 5, -2}, 2.5f, 4000};
    JointDescription weld{JointDescription::Kind::Weld, {0.3f, 0, 0}, {}, 0, 0};
    for (const JointDescription& d : {rope, weld}) {
        JointDescription back;
        std::string error;
        ASSERT_TRUE(jointFromJson(jointToJson(d), "joints[0]", back, error)) << error;
        EXPECT_EQ(back.kind, d.kind);
        expectNear(back.anchor, d.anchor);
        expectNear(back.connectedAnchor, d.connectedAnchor);
        EXPECT_FLOAT_EQ(back.breakForce, d.breakForce);
        // Length is compared for ropes only. The weld carries 0, a length the reader refuses for a
        // rope.
        if (d.kind == JointDescription::Kind::Rope) {
            EXPECT_FLOAT_EQ(back.length, d.length);
        }
    }
}

TEST(JointDescription, AFaultyDocumentSaysWhereAndWhat) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each text parses as JSON, so the refusal comes from jointFromJson and not from the parser.
    const Case cases[] = {
        {R"([1, 2])", "joints[3]: an object expected"},
        {R"({"anchor": [0, 0, 0]})", "joints[3].kind: \"rope\" or \"weld\" expected"},
        {R"({"kind": "chain"})", "joints[3].kind: \"rope\" or \"weld\" expected"},
        {R"({"kind": "rope", "anchor": [0, 0]})", "joints[3].anchor: three numbers"},
        {R"({"kind": "rope", "anchor": [0, "up", 0]})", "joints[3].anchor: three numbers"},
        {R"({"kind": "rope", "connectedAnchor": [0, 1e9, 0]})",
         "joints[3].connectedAnchor: three numbers"},
        {R"({"kind": "rope", "length": 0})", "joints[3].length: a number from"},
        {R"({"kind": "rope", "length": "2"})", "joints[3].length: a number from"},
        {R"({"kind": "weld", "breakForce": -1})", "joints[3].breakForce: a number from"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        JointDescription out;
        // A marker value: if a refused document had written to the description, the 7 would be
        // gone.
        out.length = 7.0f;
        std::string error;
        EXPECT_FALSE(jointFromJson(nlohmann::json::parse(c.json), "joints[3]", out, error));
        // Searched as a part of the message, because some expected texts stop before the end, such
        // as "a number from" without its range.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FLOAT_EQ(out.length, 7.0f) << "a fault leaves the description as it was";
    }
}

}  // namespace
}  // namespace sb::test
