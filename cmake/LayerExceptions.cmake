# Upward includes (file>header) still waiting for an interface wired in src/app. Only ever shrinks.
set(VEXAR_LAYER_EXCEPTIONS
)
