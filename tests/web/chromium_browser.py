"""Headless Chromium as the page's tests and its benchmark start and end it.

Debian's chromium-headless-shell (or chromium) through chromedriver and
python3-selenium, with no network but file:, data: and blob:. chromedriver
and the browser it starts run in a session and process group of their own
(chromedriver's pid), ended as one: driver.quit() leaves some of the
browser's processes behind, re-parented to init.

  driver = start_browser()
  try: ...
  finally: left = end_browser(driver)  # the processes of its group still running: []
"""

import os
import shutil
import signal
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def find_program(names, setting):
    if os.environ.get(setting):
        return os.environ[setting]
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    raise unittest.SkipTest(f"none of {', '.join(names)} is on PATH (or set {setting})")


def group_members(group):
    """The processes of a process group still running (not zombies)."""
    members = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except (OSError, ValueError):
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[2]) == group and fields[0] != "Z":
            members.append(stat[:stat.rindex(")") + 1])
    return members


def end_group(group):
    """Kills a process group; the processes of it that remain after 5 s."""
    try:
        os.killpg(group, signal.SIGKILL)
    except ProcessLookupError:
        pass
    end = time.monotonic() + 5
    while group_members(group) and time.monotonic() < end:
        time.sleep(0.02)
    return group_members(group)


def end_browser(driver):
    """Quits the browser and kills what is left of its process group; the
    processes of the group that remain after that."""
    try:
        driver.quit()
    finally:
        left = end_group(driver.kostrel_group)
    return left


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = find_program(["chromium-headless-shell", "chromium"], "KOSTREL_CHROMIUM")
    for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1100,1500"]:
        options.add_argument(flag)
    # Chromium's sandbox does not start as root; a user's browser keeps it.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    # chromedriver and the browser it starts in a session and process group
    # of their own (chromedriver's pid), ended as one: driver.quit() leaves
    # some of the browser's processes behind.
    service = Service(find_program(["chromedriver"], "KOSTREL_CHROMEDRIVER"), popen_kw={"start_new_session": True})
    try:
        driver = webdriver.Chrome(service=service, options=options)
    except BaseException:
        if service.process:
            end_group(service.process.pid)
        raise
    driver.kostrel_group = service.process.pid
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["http://*", "https://*", "ws://*", "wss://*",
                                                              "ftp://*"]})
    return driver
