# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts under Wine: sets `maker` to the host's make-data-header,
# the one named by DATACHECK_MAKE_DATA_HEADER, else one compiled into FOLDER
# from its source. The Windows build's own is a Windows program.
#
#   source data-header-maker.sh FOLDER
maker=${DATACHECK_MAKE_DATA_HEADER:-}
if [ -z "$maker" ]; then
  maker=$1/make-data-header
  # Its includes name their layer from the repository's root.
  root=$(dirname "${BASH_SOURCE[0]}")/../..
  c++ -std=c++20 -O1 -I "$root" -o "$maker" "$root/tools/datafile/make_data_header.cpp"
fi
