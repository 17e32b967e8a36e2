# What the build takes of clouds: no glow toggle, the line the web site's index shows for it,
# and the label of its saver on the Windows installer's page (its access key after the &). Its
# other choices are in clouds.cpp (its record), clouds.resources and its files for the desktop
# and xscreensaver.
set(program_glow_toggle OFF)
set(program_summary "two cloud layers that zoom, fade and turn.")
set(program_saver_label "c&louds")
