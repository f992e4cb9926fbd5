#!/usr/bin/env bash
# Serves the web version (build/web) at http://127.0.0.1:8080/ (another port: --port N). Local only.
exec python3 "$(dirname "$0")/serve.py" "$@"
