// The game's activity: SDL's activity with the libraries our native game needs, loaded in
// dependency order ("main" is the game itself).
package org.boomanor.BooManor;

import org.libsdl.app.SDLActivity;

public class BooManorActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "box2d", "main"};
    }
}
