/* Addresses with a scheme, and what may not be shown of them. */
#pragma once

#include <string>

struct Url {
  std::string address;         ///< Without user and password.
  std::string user, password;  ///< Decoded; empty when not given.
};

/** Is it an http:// or https:// address? */
bool Url_Is_Http(const std::string& name);

/** Takes user and password out of SCHEME://USER:PASSWORD@HOST...; any other name stays as it is. */
Url Url_Split(const std::string& name);
