// The access upgrade behind the door's UpgradeSteps: USERS.SYS held for the call (PCBoard's,
// or that of a drop directory), the computation, the confirmation and the upgrade log, each
// wired to the door's records.

#include "control/upgrade_link.h"

#include <memory>
#include <string>
#include <string_view>

#include "control/door.h"
#include "control/upgrade_steps.h"
#include "upgrade/comment_stamp.h"
#include "upgrade/confirmation.h"
#include "upgrade/upgrade.h"
#include "upgrade/upgrade_log.h"
#include "upgrade/user_file.h"
#include "upgrade/users_sys.h"

namespace qg {
namespace {

// Carries each step over to the object that does the work and fetches the door's current records
// and configuration lines for it. The computation, the comment stamp and the write-back share one
// USERS.SYS through usersSys_, so what one step changes is what a later one writes.
class UpgradeLink final : public UpgradeSteps {
 public:
  // With a drop directory's bridge its USERS.SYS is used, else the object's own. The reference is
  // bound before upgrade_ is built from it; this follows the order in which the members are
  // declared, not the order of this list.
  explicit UpgradeLink(Door& door)
      : door_(door),
        usersSys_(door.bridge() != nullptr ? door.bridge()->usersSys() : ownUsersSys_),
        upgrade_(UpgradeLinks{door.host().flags(), door.quiz(), door.host().userRecord(),
                              door.host().doorInfo(), usersSys_, door.host().clock(),
                              door.state()}),
        confirmation_(ConfirmationLinks{
            door.host().flags(), door.quiz(), door.host().userRecord(), door.host().doorInfo(),
            door.host().display(), door.host().input(), door.displayFiles(),
            door.host().callerLog(), door.workLog(), door.reporter(), door.host().clock(),
            door.host().startFields(), door.state()}),
        log_(UpgradeLogLinks{door.host().flags(), door.quiz(), door.workLog(), door.host().files(),
                             door.reporter(), door.host().boardSettings(), door.state()}) {}

  // A bridge locates its user file itself; without one the search starts from the door's system
  // directory.
  void LocateUserFile() override {
    if (DropBridge* bridge = door_.bridge()) {
      bridge->LocateUserFile(door_.host().flags(), door_.quiz());
      return;
    }
    // Kept in a named string so that the text stays alive throughout the call below.
    const std::string systemDir = door_.state().systemDir.str();
    qg::LocateUserFile(UserFileLinks{door_.host().flags(), door_.quiz(), usersSys_,
                                     door_.host().files(), systemDir});
  }
  void StampComment() override {
    // The qg:: prefix is needed: inside the class the plain name finds the member function, which
    // hides the free function of the same name.
    qg::StampComment(door_.host().userRecord(), CommentFieldLine(), door_.host().clock());
  }
  void StampUsersSysComment() override {
    qg::StampUsersSysComment(usersSys_, CommentFieldLine(), door_.host().clock());
  }
  void OpenWorkLog() override { log_.OpenWorkLog(); }

  void ComputeUsersSysExpiry() override { upgrade_.ComputeUsersSysExpiry(); }
  void ComputeExpiry() override { upgrade_.ComputeExpiry(); }
  void ApplyTimeAndDownload() override { upgrade_.ApplyTimeAndDownload(); }
  void ApplyUpgrade() override { upgrade_.ApplyUpgrade(); }

  // The closing display file's line may name the node; the expanded name is kept in the line.
  void ShowConfirmation() override {
    std::string closingFile = door_.config().Line(DoorConfig::kClosingFile);
    confirmation_.ShowConfirmation(closingFile);
    door_.config().SetLine(DoorConfig::kClosingFile, closingFile);
  }

  bool WaitForLogFile(std::string_view name) override { return log_.WaitForLogFile(name); }
  void AppendWorkLog() override {
    log_.AppendWorkLog(door_.config().Line(DoorConfig::kUpgradeLog));
  }
  void DeleteWorkLog() override { log_.DeleteWorkLog(); }

  int WriteUsersSys(std::string_view name) override {
    return usersSys_.WriteUsersSys(door_.host().files(), name);
  }

 private:
  // Read at each stamp and not kept from construction, so a configuration loaded later still
  // counts.
  std::string CommentFieldLine() const { return door_.config().Line(DoorConfig::kCommentField); }

  Door& door_;
  // Must stay above usersSys_, which may refer to it; with a bridge it is left unused.
  UsersSys ownUsersSys_;
  // The pair of a drop directory brings its own USERS.SYS.
  UsersSys& usersSys_;
  Upgrade upgrade_;
  Confirmation confirmation_;
  UpgradeLog log_;
};

}  // namespace

// The caller owns the result, which keeps a reference to door and so must not outlive it.
std::unique_ptr<UpgradeSteps> MakeUpgradeSteps(Door& door) {
  return std::make_unique<UpgradeLink>(door);
}

}  // namespace qg
