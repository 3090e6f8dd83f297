#pragma once

// What a waiter on SVFDHttpDownLoader hears: the URL whose file has been
// written, on the main queue. Held weakly by the downloader.

#include <string>

class SVFDHttpDownLoaderDelegate {
 public:
  virtual ~SVFDHttpDownLoaderDelegate() = default;
  virtual void onDownloadComplete(const std::string& url) = 0;
};
