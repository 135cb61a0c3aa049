#pragma once
// A desktop session manager for the tests, speaking the X session protocol
// (XSMP, through libSM and libICE) on a local socket of its own: a program
// started with SESSION_MANAGER set to address() registers with it, and the
// test asks it to save for the session's end, lets it interact with the
// user, and tells it to die or that the end was called off. What the
// program answers is kept in order as text ("interact request",
// "interact done cancel", "save done failure", ...).
//
// The manager runs on a thread of its own, which alone touches libSM. Include
// this header after the Qt headers: libICE's header defines Bool and Status
// as macros.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tonbo::session_test {

class SessionManager {
 public:
  SessionManager() {
    char error[256] = "";
    if (pipe(wake_) != 0) return;
    // libICE's own handler ends the process when a client goes away.
    IceSetIOErrorHandler([](IceConn) {});
    if (!SmsInitialize(const_cast<char*>("tonbo-test"), const_cast<char*>("1"), NewClient, this, HostBasedAuth,
                       sizeof error, error))
      return;
    if (!IceListenForConnections(&listenCount_, &listen_, sizeof error, error)) return;
    for (int i = 0; i < listenCount_; ++i) IceSetHostBasedAuthProc(listen_[i], HostBasedAuth);
    for (int i = 0; i < listenCount_ && address_.empty(); ++i) {
      char* id = IceGetListenConnectionString(listen_[i]);
      if (std::strncmp(id, "local/", 6) == 0) address_ = id;
      std::free(id);
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~SessionManager() {
    Ask('q');
    if (thread_.joinable()) thread_.join();
    if (listen_) IceFreeListenObjs(listenCount_, listen_);
    close(wake_[0]);
    close(wake_[1]);
  }
  SessionManager(const SessionManager&) = delete;
  SessionManager& operator=(const SessionManager&) = delete;

  // What a program's SESSION_MANAGER names; empty when the manager could
  // not start.
  const std::string& address() const { return address_; }

  // Asks the client to save for the end of the session, letting it
  // interact with the user.
  void SaveForShutdown() { Ask('s'); }
  void Die() { Ask('d'); }
  void ShutdownCancelled() { Ask('c'); }

  std::vector<std::string> heard() {
    std::lock_guard<std::mutex> lock(mutex_);
    return heard_;
  }
  bool Heard(const std::string& what) {
    const std::vector<std::string> all = heard();
    for (const std::string& h : all)
      if (h == what) return true;
    return false;
  }

 private:
  void Ask(char what) {
    if (write(wake_[1], &what, 1) != 1) return;
  }
  void Hear(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    heard_.push_back(what);
  }

  void Run() {
    for (;;) {
      std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
      for (int i = 0; i < listenCount_; ++i) fds.push_back({IceGetListenConnectionNumber(listen_[i]), POLLIN, 0});
      if (ice_) fds.push_back({IceConnectionNumber(ice_), POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents) {
        char what = 0;
        if (read(wake_[0], &what, 1) != 1 || what == 'q') break;
        if (client_) {
          if (what == 's') SmsSaveYourself(client_, SmSaveBoth, True, SmInteractStyleAny, False);
          if (what == 'd') SmsDie(client_);
          if (what == 'c') SmsShutdownCancelled(client_);
        }
        if (ice_) IceFlush(ice_);
      }
      for (int i = 0; i < listenCount_; ++i)
        if (fds[std::size_t(1 + i)].revents) Accept(listen_[i]);
      if (ice_ && fds.back().fd == IceConnectionNumber(ice_) && fds.back().revents &&
          IceProcessMessages(ice_, nullptr, nullptr) == IceProcessMessagesIOError) {
        IceCloseConnection(ice_);
        ice_ = nullptr;
        client_ = nullptr;
        Hear("gone");
      }
    }
    if (ice_) IceCloseConnection(ice_);
  }

  void Accept(IceListenObj listen) {
    IceAcceptStatus status;
    IceConn ice = IceAcceptConnection(listen, &status);
    if (!ice) return;
    IceConnectStatus connect;
    while ((connect = IceConnectionStatus(ice)) == IceConnectPending) IceProcessMessages(ice, nullptr, nullptr);
    if (connect == IceConnectAccepted) ice_ = ice;
  }

  static Bool HostBasedAuth(char*) { return True; }

  static Status NewClient(SmsConn conn, SmPointer data, unsigned long* mask, SmsCallbacks* cb, char**) {
    auto* self = static_cast<SessionManager*>(data);
    self->client_ = conn;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    cb->register_client = {RegisterClient, data};
    cb->interact_request = {InteractRequest, data};
    cb->interact_done = {InteractDone, data};
    cb->save_yourself_request = {SaveYourselfRequest, data};
    cb->save_yourself_phase2_request = {Phase2Request, data};
    cb->save_yourself_done = {SaveYourselfDone, data};
    cb->close_connection = {CloseConnection, data};
    cb->set_properties = {SetProperties, data};
    cb->delete_properties = {DeleteProperties, data};
    cb->get_properties = {GetProperties, data};
    return 1;
  }
  static Status RegisterClient(SmsConn conn, SmPointer data, char* previousId) {
    char id[] = "1a0b0c0d0e0f00000000000000000000000000";
    SmsRegisterClientReply(conn, previousId ? previousId : id);
    std::free(previousId);
    static_cast<SessionManager*>(data)->Hear("registered");
    return 1;
  }
  static void InteractRequest(SmsConn conn, SmPointer data, int) {
    static_cast<SessionManager*>(data)->Hear("interact request");
    SmsInteract(conn);
  }
  static void InteractDone(SmsConn, SmPointer data, Bool cancel) {
    static_cast<SessionManager*>(data)->Hear(cancel ? "interact done cancel" : "interact done");
  }
  static void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
  static void Phase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }
  static void SaveYourselfDone(SmsConn, SmPointer data, Bool success) {
    static_cast<SessionManager*>(data)->Hear(success ? "save done" : "save done failure");
  }
  static void CloseConnection(SmsConn, SmPointer data, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    static_cast<SessionManager*>(data)->Hear("closed");
  }
  static void SetProperties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
    std::free(props);
  }
  static void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) std::free(names[i]);
    std::free(names);
  }
  static void GetProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

  int wake_[2] = {-1, -1};
  int listenCount_ = 0;
  IceListenObj* listen_ = nullptr;
  std::string address_;
  IceConn ice_ = nullptr;
  SmsConn client_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> heard_;
};

}  // namespace tonbo::session_test
