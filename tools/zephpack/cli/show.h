// zephpack show: the decoded settings and the stored lines of an installer, in words or as a ConfigurationFile.
#pragma once
#include <string>

#include "installer_image.h"

// The record, the block's place, earlier saves and every block line with its number.
std::string DescribeInstaller(const InstallerImage& image, const std::string& name);
// A ConfigurationFile (CR LF line ends) that packs into the same block and record fields.
std::string RecoverConfiguration(const InstallerImage& image);
