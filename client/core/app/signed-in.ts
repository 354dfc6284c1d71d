// Everything only a signed-in person needs, fetched apart from the sign-in screen: the frame with its
// account and passkey pages, and the areas' screens registered with it.
import '../../agents/register';
import '../../projects/register';

export { AppFrame } from '../frame/AppFrame.tsx';
