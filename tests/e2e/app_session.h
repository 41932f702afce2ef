#pragma once
// The in-process automation session with every op the game binary answers, the app's own
// (the stand-in video's failing loads, the screenshot) among them.
#include <string>

#include "app/ops.h"
#include "rules/automation_session.h"

namespace testing_support {

class AppSession : public AutomationSession {
 public:
  explicit AppSession(const std::string& profileDir) : AutomationSession(profileDir) {
    app::AddGameOps(automation(), world());
  }
};

}  // namespace testing_support
