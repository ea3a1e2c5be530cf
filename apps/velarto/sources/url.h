/* Addresses with a scheme, and the user and password in them, which must not be shown. */
#pragma once

#include <string>

struct Url {
  std::string address;         ///< Without user and password.
  std::string user, password;  ///< Decoded; empty if not given.
};

/** Is it an http:// or https:// address? */
bool Url_Is_Http(const std::string& name);

/** Takes user and password out of SCHEME://USER:PASSWORD@HOST...; any other name stays as it is. */
Url Url_Split(const std::string& name);
