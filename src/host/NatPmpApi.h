// The libnatpmp calls that ask a home router for a port mapping, looked up at run time.
#pragma once

#include <natpmp.h>

#include <string>

// Opened like UpnpApi: only once a game hosts.
class NatPmpApi {
  public:
    static const NatPmpApi& Get();

    bool Loaded() const { return problem_.empty(); }

    decltype(&::initnatpmp) init = nullptr;
    decltype(&::closenatpmp) close = nullptr;
    decltype(&::sendpublicaddressrequest) askAddress = nullptr;
    decltype(&::sendnewportmappingrequest) askMapping = nullptr;
    decltype(&::getnatpmprequesttimeout) timeout = nullptr;
    decltype(&::readnatpmpresponseorretry) read = nullptr;

  private:
    NatPmpApi();
    std::string problem_;
};
