# What the build takes of discs: its glow toggle (key S, the option --glow, the web page's glow
# button), the line the web site's index shows for it, and the label of its saver on the
# Windows installer's page (its access key after the &). Its other choices are in discs.cpp
# (its record), discs.resources and its files for the desktop and xscreensaver.
set(program_glow_toggle ON)
set(program_summary "soft masked discs that grow, spin and pulse, with an optional glow (S).")
set(program_saver_label "&discs")
