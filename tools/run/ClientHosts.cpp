#include "tools/run/ClientHosts.h"

#include "apps/appcentre/PortalVideoHosts.h"
#include "apps/appcentre/WebAppHosts.h"
#include "common/qr/SVCustomIos7ViewController.h"
#include "im/module/message/PublicAccountEndpoints.h"
#include "im/session/SVKPManager.h"
#include "me/feedback/FeedbackManager.h"
#include "request/core/RequestHosts.h"
#include "request/login/SVLoginDataController.h"

namespace run {

void configureClientHosts(const RunConfig& config) {
  RequestHosts::Hosts hosts = RequestHosts::current();
  hosts.apiHost = config.apiHost;
  hosts.apiPort = config.apiPort;
  hosts.graphBaseURL = config.graphBaseURL;
  hosts.uploadBaseURL = config.uploadBaseURL;
  hosts.avatarBaseURL = config.avatarBaseURL;
  hosts.registrationBaseURL = config.registrationBaseURL;
  RequestHosts::configure(hosts);
  // The QR cards are served beside the avatars.
  const std::string scheme = "http://";
  if (config.avatarBaseURL.starts_with(scheme))
    SVCustomIos7ViewController::setCardHost(config.avatarBaseURL.substr(scheme.size()));
  auto manager = SVKPManager::sharedInstance();
  manager->setServerListHost(config.imEntryHost, config.serverListPort);
  manager->setFileServiceEntryPort(config.fileEntryPort);
  SVLoginDataController::setLoginHost(config.imEntryHost, config.loginPort);
  auto publicAccounts = PublicAccountEndpoints::current();
  publicAccounts.host = config.publicAccountHost;
  PublicAccountEndpoints::configure(publicAccounts);
  me::FeedbackManager::setSiteBaseURL(config.siteBaseURL);
  // The desk's web pages: the school site and the portal on the site's host,
  // the login jump on the graph host.
  std::string jump = config.graphBaseURL;
  while (!jump.empty() && jump.back() == '/') jump.pop_back();
  WebAppHosts::configure({config.siteBaseURL, jump, config.siteBaseURL});
  // The portal's video host stands on the site's host too.
  auto video = PortalVideoHosts::current();
  video.signInBaseURL = config.siteBaseURL;
  video.uploadBaseURL = config.siteBaseURL;
  PortalVideoHosts::configure(video);
}

}  // namespace run
