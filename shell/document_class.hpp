#pragma once

#include "shell/main.hpp"

// The document root as built on the stage once loading is complete.
class DocumentClass : public Main {
 public:
  DocumentClass() = default;
};
